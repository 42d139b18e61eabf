/*
 * Maps an output path's extension to a container and answers which containers can stream and which
 * need ffmpeg. It builds the matching VideoOutput: a GifWriter for .gif and a VideoRecorder for
 * every other container. Explain gives the base meaning of an error a writer returned.
 */
#include "outputs/video_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "outputs/gif_writer.h"
#include "outputs/video_recorder.h"

namespace quillex::host {
namespace {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Casting to unsigned char keeps tolower defined for every byte, so ".MP4" becomes ".mp4". A
  // path without an extension gives "", which matches no container.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

std::optional<Container> ContainerOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  if (extension == ".mp4" || extension == ".m4v") return Container::Mp4;
  if (extension == ".mov") return Container::Mov;
  if (extension == ".mkv") return Container::Mkv;
  if (extension == ".webm") return Container::Webm;
  if (extension == ".gif") return Container::Gif;
  return std::nullopt;
}

const char* ContainerList() {
  return ".mp4, .m4v, .mov, .mkv, .webm or .gif";
}

bool Streamable(Container container) {
  return container == Container::Mkv || container == Container::Webm || container == Container::Gif;
}

bool NeedsFfmpeg(Container container) {
  return container != Container::Gif;
}

VideoFailure VideoOutput::Explain(int error) {
  // A broken pipe on a target that is not a regular file means its reader went away. Every other
  // error is reported by its system text.
  return {error == EPIPE && !file_.Regular(), std::strerror(error)};
}

std::unique_ptr<VideoOutput> MakeVideoOutput(Container container, VideoSize size) {
  // The GIF writer takes only the width and height; every other container goes to VideoRecorder
  // along with its size.
  if (container == Container::Gif) return std::make_unique<GifWriter>(size.width, size.height);
  return std::make_unique<VideoRecorder>(container, size);
}

}  // namespace quillex::host
