/*
 * Encodes a small test clip with FFmpeg. A Writer owns every libav object that one write() call
 * creates, and its destructor frees them, so each early return releases whatever was set up so
 * far. write() sets up an MPEG-4 video encoder and, when withSound is set, a mono 16-bit PCM
 * encoder, then opens the Matroska output. For each frame it fills an RGB buffer with one palette
 * colour, converts it to YUV 4:2:0 and encodes it, followed by enough tone chunks to reach that
 * frame's end time. Last, it flushes both encoders and writes the trailer. palette() and indexOf()
 * map between frame numbers and colours, so a test can tell a decoded frame by its middle pixel.
 */
#include "tests/platform/ui/VideoClip.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace support {

namespace {

// RGB bytes, 0 to 255 per channel, for each palette entry. write() paints frames with these bytes
// and palette() scales the same bytes, so both sides agree.
constexpr std::uint8_t kColours[VideoClip::kPaletteSize][3] = {
    {230, 30, 30},  {30, 200, 30},   {30, 30, 230}, {230, 230, 30}, {30, 230, 230},
    {230, 30, 230}, {240, 240, 240}, {20, 20, 20},  {240, 140, 20}, {120, 60, 200},
};

// Also the audio time base, so an audio pts counts samples.
constexpr int kSampleRate = 44100;
// Sound goes to the encoder in whole chunks of this size, so it can run up to 1023 samples past a
// frame's end time.
constexpr int kSamplesPerFrame = 1024;

// All members start null, so the destructor can release whichever objects were created before a
// failure.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;

  // Each free call accepts a member that was never allocated, which lets write() return at any
  // step.
  ~Writer() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // pb is set only once avio_open has succeeded, and avformat_free_context does not close it,
      // so it is closed here first.
      if (format->pb)
        avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends `input` (none: flush) and writes every packet that comes out.
  bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    // A null input puts the encoder into draining, after which the loop below runs until
    // AVERROR_EOF.
    if (avcodec_send_frame(codec, input) < 0)
      return false;
    int result;
    // One input can yield zero or more packets, and all of those now available are written.
    while ((result = avcodec_receive_packet(codec, packet)) >= 0) {
      // Packets carry the codec's time base (1/fps or 1/44100). avformat_write_header may have
      // changed the stream's time base, so every packet is converted.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0)
        return false;
    }
    // EAGAIN (the encoder wants more input) and EOF (a flush has finished) both count as success.
    // Any other negative code is a failure.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
  }
};

}  // namespace

// Frame i uses palette(i). Channels are scaled to 0 to 1, so 230 becomes about 0.902, and alpha is
// always 1.
kit::Color VideoClip::palette(int index) {
  const auto& c = kColours[index % kPaletteSize];
  return kit::Color{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1.0};
}

int VideoClip::indexOf(const kit::Image* image) {
  if (!image)
    return -1;
  // Every frame is one solid colour, so the middle pixel is enough. Conversion and compression
  // shift it slightly, hence a nearest match instead of equality.
  const kit::Color pixel = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
  int best = -1;
  // A strict < below keeps the lower index on ties. For any image the result is a palette index,
  // never -1.
  double bestDistance = std::numeric_limits<double>::max();
  for (int i = 0; i < kPaletteSize; ++i) {
    const kit::Color c = palette(i);
    // Squared RGB distance. No root is taken because only the order matters.
    const double d = std::pow(c.red - pixel.red, 2) + std::pow(c.green - pixel.green, 2) +
                     std::pow(c.blue - pixel.blue, 2);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

std::string VideoClip::write(const std::filesystem::path& path) const {
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, "matroska", path.c_str()) < 0)
    return "no Matroska muxer";
  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!videoCodec)
    return "no MPEG-4 encoder";
  w.video = avcodec_alloc_context3(videoCodec);
  w.video->width = width;
  w.video->height = height;
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  w.video->time_base = AVRational{1, framesPerSecond};
  w.video->framerate = AVRational{framesPerSecond, 1};
  // With a keyframe every 5 frames and no B-frames, packets come out in display order and frame i
  // keeps pts i.
  w.video->gop_size = 5;
  w.video->max_b_frames = 0;
  // A fixed quantiser of 2, given in lambda units, keeps the flat colours close to the palette
  // after decoding.
  w.video->flags |= AV_CODEC_FLAG_QSCALE;
  w.video->global_quality = FF_QP2LAMBDA * 2;
  // Containers that want codec headers in the stream parameters need this flag set before the
  // encoder opens.
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
    w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.video, videoCodec, nullptr) < 0)
    return "cannot open the MPEG-4 encoder";
  w.videoStream = avformat_new_stream(w.format, nullptr);
  // Copies the opened encoder's parameters into the stream for the muxer, including any global
  // header.
  avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  w.videoStream->time_base = w.video->time_base;

  if (withSound) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!audioCodec)
      return "no PCM encoder";
    w.audio = avcodec_alloc_context3(audioCodec);
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = kSampleRate;
    av_channel_layout_default(&w.audio->ch_layout, 1);
    w.audio->time_base = AVRational{1, kSampleRate};
    if (avcodec_open2(w.audio, audioCodec, nullptr) < 0)
      return "cannot open the PCM encoder";
    w.audioStream = avformat_new_stream(w.format, nullptr);
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    w.audioStream->time_base = w.audio->time_base;
  }

  // The file is created only after every stream exists and before the header is written.
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
    return "cannot create " + path.string();
  if (avformat_write_header(w.format, nullptr) < 0)
    return "cannot write the header";
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();

  w.scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  // Packed RGB with 3 bytes a pixel and no padding, reused for every frame. The stride below is
  // width * 3 to match.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  std::int64_t samplesWritten = 0;
  for (int i = 0; i < frames; ++i) {
    const auto& c = kColours[i % kPaletteSize];
    for (std::size_t p = 0; p < rgb.size(); p += 3) {
      rgb[p] = c[0];
      rgb[p + 1] = c[1];
      rgb[p + 2] = c[2];
    }
    // w.frame serves video and audio in turn. Unreferencing drops the old buffers so that
    // av_frame_get_buffer can allocate for the new format.
    av_frame_unref(w.frame);
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = width;
    w.frame->height = height;
    if (av_frame_get_buffer(w.frame, 0) < 0)
      return "out of memory";
    const std::uint8_t* source[1] = {rgb.data()};
    const int stride[1] = {width * 3};
    sws_scale(w.scaler, source, stride, 0, height, w.frame->data, w.frame->linesize);
    // In the 1/fps time base, frame i starts at i frames.
    w.frame->pts = i;
    if (!w.encode(w.video, w.videoStream, w.frame))
      return "cannot encode frame " + std::to_string(i);

    // Sound up to the end of this frame: a quiet tone.
    const std::int64_t until = static_cast<std::int64_t>(i + 1) * kSampleRate / framesPerSecond;
    // Skipped when there is no sound. At 25 fps, frame 0 gives until = 1764, so two chunks (2048
    // samples) are written and the next frame's target of 3528 needs two more.
    while (w.audio && samplesWritten < until) {
      av_frame_unref(w.frame);
      w.frame->format = AV_SAMPLE_FMT_S16;
      w.frame->sample_rate = kSampleRate;
      av_channel_layout_default(&w.frame->ch_layout, 1);
      w.frame->nb_samples = kSamplesPerFrame;
      if (av_frame_get_buffer(w.frame, 0) < 0)
        return "out of memory";
      auto* samples = reinterpret_cast<std::int16_t*>(w.frame->data[0]);
      // A 440 Hz sine at 3000 of 32767. The phase uses the absolute sample number, so chunks join
      // without a jump.
      for (int s = 0; s < kSamplesPerFrame; ++s)
        samples[s] = static_cast<std::int16_t>(
            3000 *
            std::sin(2 * M_PI * 440 * static_cast<double>(samplesWritten + s) / kSampleRate));
      w.frame->pts = samplesWritten;
      samplesWritten += kSamplesPerFrame;
      if (!w.encode(w.audio, w.audioStream, w.frame))
        return "cannot encode sound";
    }
  }
  // A null frame drains what each encoder held back. If the video flush fails, the audio encoder
  // is not flushed.
  if (!w.encode(w.video, w.videoStream, nullptr) ||
      (w.audio && !w.encode(w.audio, w.audioStream, nullptr)))
    return "cannot flush the encoders";
  if (av_write_trailer(w.format) < 0)
    return "cannot write the trailer";
  return {};
}

}  // namespace support
