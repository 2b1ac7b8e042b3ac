#pragma once
// The FFmpeg functions the video decoder and the media picker call, looked up in FFmpeg's shared
// libraries the first time they are needed instead of being linked into the program: those
// libraries and the ones they load are most of the program's shared libraries, and loading them
// all at start-up held back the first frame. The libraries are the ones of the major versions
// the program was built against, found where the system keeps its libraries; they stay loaded.
// Thread-safe.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// Each function with the library it is in.
#define KIT_FFMPEG_FUNCTIONS(X)             \
  X(avutil, av_channel_layout_copy)         \
  X(avutil, av_channel_layout_default)      \
  X(avutil, av_channel_layout_uninit)       \
  X(avutil, av_dict_free)                   \
  X(avutil, av_dict_set)                    \
  X(avutil, av_frame_alloc)                 \
  X(avutil, av_frame_free)                  \
  X(avutil, av_frame_unref)                 \
  X(avutil, av_free)                        \
  X(avutil, av_malloc)                      \
  X(avutil, av_log_set_level)               \
  X(avutil, av_strerror)                    \
  X(swresample, swr_alloc_set_opts2)        \
  X(swresample, swr_convert)                \
  X(swresample, swr_free)                   \
  X(swresample, swr_get_out_samples)        \
  X(swresample, swr_init)                   \
  X(swscale, sws_freeContext)               \
  X(swscale, sws_getCachedContext)          \
  X(swscale, sws_scale)                     \
  X(avcodec, av_packet_alloc)               \
  X(avcodec, av_packet_free)                \
  X(avcodec, av_packet_unref)               \
  X(avcodec, avcodec_alloc_context3)        \
  X(avcodec, avcodec_flush_buffers)         \
  X(avcodec, avcodec_free_context)          \
  X(avcodec, avcodec_open2)                 \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_receive_frame)         \
  X(avcodec, avcodec_send_packet)           \
  X(avformat, av_find_best_stream)          \
  X(avformat, av_guess_frame_rate)          \
  X(avformat, av_read_frame)                \
  X(avformat, avformat_alloc_context)       \
  X(avformat, avformat_close_input)         \
  X(avformat, avformat_find_stream_info)    \
  X(avformat, avformat_open_input)          \
  X(avformat, avformat_seek_file)          \
  X(avformat, avio_alloc_context)           \
  X(avformat, avio_context_free)

namespace kit {

struct FfmpegLibraries {
#define KIT_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_POINTER)
#undef KIT_FFMPEG_POINTER

  // The functions, loaded at the first call; none when a library or a function is missing (see
  // loadError()).
  static const FfmpegLibraries* get();
  // Why get() gave none, or empty text.
  static std::string loadError();
};

}  // namespace kit
