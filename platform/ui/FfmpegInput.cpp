#include "platform/ui/FfmpegInput.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ui/FfmpegLibraries.hpp"
#include "platform/ui/Image.hpp"

namespace kit {

namespace {

// The containers the app plays, by FFmpeg's demuxer names. None of them opens further files of
// its own accord.
constexpr char kVideoFormats[] = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
constexpr char kNetworkProtocols[] = "http,https,tcp,tls";
constexpr int kBufferSize = 64 * 1024;

// The scheme of an address written scheme://..., in lower case; empty when it has none.
std::string schemeOf(std::string_view address) {
  const auto end = address.find("://");
  if (end == std::string_view::npos)
    return {};
  std::string scheme(address.substr(0, end));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

struct FfmpegInput::Source {
  // What FFmpeg is told it opens: the address, or the local file's name.
  std::string url;
  // The local file, opened by us; empty for a network address.
  std::filesystem::path file;
  bool network = false;
};

std::unique_ptr<FfmpegInput> FfmpegInput::open(const std::string& address,
                                               const std::atomic<bool>& stop,
                                               Limits limits,
                                               std::string& error) {
  const std::string scheme = schemeOf(address);
  if (scheme == "http" || scheme == "https")
    return openSource(Source{address, {}, true}, stop, limits, error);
  if (scheme == "file")
    return openFile(address.substr(7), stop, limits, error);
  const auto colon = address.find(':');
  const auto slash = address.find('/');
  if (address.empty() ||
      (colon != std::string::npos && (slash == std::string::npos || colon < slash))) {
    // Another scheme, or FFmpeg's protocol syntax ("concat:", "subfile,,...:"): not ours to open.
    error = "unsupported address";
    return nullptr;
  }
  return openFile(address, stop, limits, error);
}

std::unique_ptr<FfmpegInput> FfmpegInput::openFile(const std::filesystem::path& path,
                                                   const std::atomic<bool>& stop,
                                                   Limits limits,
                                                   std::string& error) {
  return openSource(Source{path.string(), path, false}, stop, limits, error);
}

std::unique_ptr<FfmpegInput> FfmpegInput::openSource(const Source& source,
                                                     const std::atomic<bool>& stop,
                                                     Limits limits,
                                                     std::string& error) {
  const FfmpegLibraries* ff = FfmpegLibraries::get();
  if (!ff) {
    error = "cannot open the video: " + FfmpegLibraries::loadError();
    return nullptr;
  }
  static std::once_flag quiet;
  // A file that is no video is answered by the result; FFmpeg's messages would only repeat it.
  std::call_once(quiet, [ff] { ff->av_log_set_level(AV_LOG_FATAL); });

  std::unique_ptr<FfmpegInput> input(new FfmpegInput(stop));
  if (limits.openSeconds >= 0 && limits.openSeconds < 1e6) {
    input->deadline_ = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(limits.openSeconds));
  }
  if (!source.network) {
    input->file_ = std::make_unique<RegularFile>(source.file);
    if (!input->file_->valid()) {
      error = "cannot open the video: " +
              (input->file_->error() == EINVAL
                   ? std::string("not a regular file")
                   : std::error_code(input->file_->error(), std::generic_category()).message());
      return nullptr;
    }
    auto* buffer = static_cast<unsigned char*>(ff->av_malloc(kBufferSize));
    if (buffer) {
      input->io_ = ff->avio_alloc_context(buffer, kBufferSize, 0, input.get(), &FfmpegInput::read,
                                          nullptr, &FfmpegInput::seek);
      if (!input->io_)
        ff->av_free(buffer);
    }
  }
  input->format_ = ff->avformat_alloc_context();
  if (!input->format_ || (!source.network && !input->io_)) {
    error = "out of memory";
    return nullptr;
  }
  input->format_->pb = input->io_;
  input->format_->interrupt_callback = {&FfmpegInput::interrupted, input.get()};

  AVDictionary* options = nullptr;
  ff->av_dict_set(&options, "protocol_whitelist", source.network ? kNetworkProtocols : "file", 0);
  ff->av_dict_set(&options, "format_whitelist", kVideoFormats, 0);
  if (source.network) {
    const auto timeout =
        std::to_string(static_cast<std::int64_t>(limits.networkTimeout * 1'000'000));
    ff->av_dict_set(&options, "rw_timeout", timeout.c_str(), 0);
    ff->av_dict_set(&options, "timeout", timeout.c_str(), 0);
    ff->av_dict_set(&options, "tls_verify", "1", 0);
    ff->av_dict_set(&options, "reconnect", "0", 0);
  }
  // Fails, and frees the context, when the container is none of the formats above.
  int result = ff->avformat_open_input(&input->format_, source.url.c_str(), nullptr, &options);
  ff->av_dict_free(&options);
  if (result < 0) {
    error = "cannot open the video: " + describe(result);
    return nullptr;
  }
  // Reading the streams' details decodes a few frames: the decoders it opens refuse frames over
  // the pixel budget before taking memory for them.
  std::vector<AVDictionary*> streamOptions(input->format_->nb_streams, nullptr);
  const std::string maxPixels = std::to_string(pixelBudget());
  for (auto& streamOption : streamOptions)
    ff->av_dict_set(&streamOption, "max_pixels", maxPixels.c_str(), 0);
  result = ff->avformat_find_stream_info(input->format_,
                                         streamOptions.empty() ? nullptr : streamOptions.data());
  for (auto& streamOption : streamOptions)
    ff->av_dict_free(&streamOption);
  // Details read in part before an interruption are not the video's.
  if (result >= 0 && input->expired())
    result = AVERROR_EXIT;
  if (result < 0) {
    error = "cannot read the video: " + describe(result);
    return nullptr;
  }
  // Playing on takes as long as the video lasts; from now on only the stop flag ends it.
  input->deadline_ = std::chrono::steady_clock::time_point::max();
  return input;
}

FfmpegInput::~FfmpegInput() {
  const FfmpegLibraries* ff = FfmpegLibraries::get();
  if (!ff)
    return;  // nothing was made
  ff->avformat_close_input(&format_);
  if (io_) {
    // FFmpeg may have replaced the buffer it was given; the context holds the one to free.
    ff->av_free(io_->buffer);
    ff->avio_context_free(&io_);
  }
}

int FfmpegInput::videoStream(const AVCodec*& codec, std::string& error) const {
  codec = nullptr;
  const int index =
      FfmpegLibraries::get()->av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || !codec) {
    error = "no video stream";
    return -1;
  }
  const auto* parameters = format_->streams[index]->codecpar;
  if (parameters->width <= 0 || parameters->height <= 0 ||
      static_cast<std::uint64_t>(parameters->width) * parameters->height > Image::maxPixels()) {
    error = "unsupported picture size";
    return -1;
  }
  return index;
}

std::int64_t FfmpegInput::pixelBudget() {
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(Image::maxPixels(), std::numeric_limits<int>::max()));
}

std::string FfmpegInput::describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  FfmpegLibraries::get()->av_strerror(code, text, sizeof text);
  return text;
}

bool FfmpegInput::expired() const {
  return stop_.load() || std::chrono::steady_clock::now() >= deadline_;
}

int FfmpegInput::interrupted(void* opaque) {
  return static_cast<const FfmpegInput*>(opaque)->expired() ? 1 : 0;
}

int FfmpegInput::read(void* opaque, std::uint8_t* buffer, int size) {
  const auto* input = static_cast<const FfmpegInput*>(opaque);
  if (input->expired())
    return AVERROR_EXIT;
  for (;;) {
    const auto got = ::read(input->file_->descriptor(), buffer, static_cast<std::size_t>(size));
    if (got > 0)
      return static_cast<int>(got);
    if (got == 0)
      return AVERROR_EOF;
    if (errno != EINTR)
      return AVERROR(errno);
  }
}

std::int64_t FfmpegInput::seek(void* opaque, std::int64_t offset, int whence) {
  const int fd = static_cast<const FfmpegInput*>(opaque)->file_->descriptor();
  if (whence == AVSEEK_SIZE) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace kit
