/*
 * Finds, before SDL starts, why a named display cannot be opened, and scrubs text for one-line
 * messages. UnreachableDisplay reads the environment: a forced SDL driver or a Wayland name ends
 * the check early. Otherwise Xlib tries the X display, and on failure XReason parses the name and
 * probes the local socket in its abstract and filesystem forms to tell a refusal from an absent
 * server.
 */
#include "window/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifdef QUILLEX_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace quillex::host {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

#ifdef QUILLEX_HAVE_X11
// 0 when something listens on the local socket, else the errno of the attempt.
int ConnectLocal(const std::string& path, bool abstract) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path starts zeroed, so an abstract address gets its leading zero byte by starting the path
  // one byte in.
  const size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof address.sun_path) {
    close(fd);
    return ENAMETOOLONG;
  }
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  // The filesystem length includes the path's terminating zero; the abstract length counts none.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
  const int result = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 ? 0 : errno;
  close(fd);
  return result;
}

// Why Xlib could not open the display: nobody listening on a local display's socket, or a
// server that refused us.
std::string XReason(const std::string& name) {
  const size_t colon = name.rfind(':');
  const std::string host = colon == std::string::npos ? "" : name.substr(0, colon);
  if (colon == std::string::npos || colon + 1 >= name.size()) return "not a display name";
  // For ":12.0" this gives "12": from after the colon up to the next dot, or to the end when there
  // is no dot.
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    return "not a display name";
  }
  // Only a local display (no host, or "unix") has a socket that can be probed.
  if (!host.empty() && host != "unix") return "no X server answered there";
  const std::string path = "/tmp/.X11-unix/X" + number;
  // If either socket answers, a server is there, so Xlib's failure was a refusal.
  if (ConnectLocal(path, true) == 0 || ConnectLocal(path, false) == 0) {
    return "the X server refused the connection";
  }
  // The filesystem connect is made again only to report its errno.
  return std::string("no X server at ") + path + ": " + std::strerror(ConnectLocal(path, false));
}
#endif

}  // namespace

std::string WithoutControls(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Lead bytes 0x80 to 0xC1 get length 0 and are never whole; this covers lone continuation
    // bytes and overlong two-byte starts.
    const size_t length = byte < 0x80    ? 1
                          : byte >= 0xF0 ? 4
                          : byte >= 0xE0 ? 3
                          : byte >= 0xC2 ? 2
                                         : 0;
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    const bool c0 = byte < 0x20 || byte == 0x7F;
    // C1 controls are encoded as 0xC2 followed by 0x80 to 0x9F.
    const bool c1 = byte == 0xC2 && whole && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (!whole || c0 || c1) {
      out += '?';  // a control, or a byte outside UTF-8 (a lone 0x9B among them)
      // A malformed byte is replaced alone so that the next byte is read afresh; a whole control
      // sequence becomes a single '?'.
      i += whole ? length : 1;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::string UnreachableDisplay() {
  // With a driver forced, the choice is left to SDL.
  if (!Variable("SDL_VIDEODRIVER").empty()) return "";
  const std::string x = Variable("DISPLAY"), wayland = Variable("WAYLAND_DISPLAY");
  if (!wayland.empty()) {
    // A relative name lives in the runtime folder; without one there is nowhere to look.
    if (wayland.front() != '/' && Variable("XDG_RUNTIME_DIR").empty() && x.empty()) {
      return "cannot open Wayland display '" + WithoutControls(wayland) +
             "': XDG_RUNTIME_DIR is not set";
    }
    return "";
  }
#ifdef QUILLEX_HAVE_X11
  if (x.empty()) return "";
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) {
    XCloseDisplay(display);
    return "";
  }
  return "cannot open display '" + WithoutControls(x) + "' (" + XReason(x) + ")";
#else
  return "";
#endif
}

}  // namespace quillex::host
