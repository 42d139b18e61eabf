/*
 * Builds the machine config from options: the processor, display, mouse driver and speed costs,
 * plus a start time of day taken from --time or from the host clock.
 */
#include "program/machine_setup.h"

#include <sys/time.h>

#include <ctime>

namespace quillex::host {

DosTime LocalTimeOfDay() {
  timeval now;
  gettimeofday(&now, nullptr);
  std::tm local;
  const time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // Microseconds become hundredths by dividing by 10000, e.g. 567890 µs gives 56.
  return DosTime{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                 static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(now.tv_usec / 10000)};
}

pc::MachineConfig MachineFromOptions(const Options& options) {
  pc::MachineConfig config;
  config.processor = options.cpu286 ? pc::Processor::I80286 : pc::Processor::I80386;
  config.display = options.displayEga ? pc::Display::Ega : pc::Display::Vga;
  config.mouseDriver = options.mouse;
  // A name that MachineNamed does not recognise falls back to the fast model.
  config.costs = pc::CostsOf(pc::MachineNamed(options.machine).value_or(pc::MachineModel::Fast));
  if (options.time) {
    config.startTime = DosTime{options.time->hour, options.time->minute, options.time->second,
                               options.time->hundredths};
  } else {
    // Without --time, each run starts at the host's current time.
    config.startTime = LocalTimeOfDay();
  }
  return config;
}

}  // namespace quillex::host
