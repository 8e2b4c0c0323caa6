/*
 * Compresses a byte span into one gzip member, and inflates gzip data back under an output limit,
 * streaming both ways through zlib with a 64 KiB chunk on the stack. Each direction loops alike:
 * Feed hands over input once the last slice is used up, zlib fills the chunk, and the filled part
 * is appended to the result. Once its init has succeeded, a z_stream must be ended on every way
 * out, or its internal state leaks.
 */
#include "engine/io/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 32 KiB window, gzip wrapper
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kMaxFeed = std::numeric_limits<uInt>::max();

std::string ZlibReason(const z_stream& stream, int code) {
  if (stream.msg != nullptr) return stream.msg;
  return "zlib error " + std::to_string(code);
}

// Hands zlib the next slice of input; zlib counts in uInt, the span in size_t.
void Feed(z_stream& stream, std::span<const uint8_t> bytes, std::size_t& fed) {
  // Unread input must stay put, since moving next_in now would drop it. With a 32-bit uInt, 5 GiB
  // goes in as 4294967295 bytes, then the other 1073741825.
  if (stream.avail_in != 0 || fed >= bytes.size()) return;
  const std::size_t slice = std::min(bytes.size() - fed, kMaxFeed);
  stream.next_in = const_cast<Bytef*>(bytes.data() + fed);
  stream.avail_in = static_cast<uInt>(slice);
  fed += slice;
}

// Grows `out` by `extra` bytes without letting capacity run past `cap`.
void AppendCapped(std::vector<uint8_t>& out, const uint8_t* data, std::size_t extra,
                  std::size_t cap) {
  const std::size_t needed = out.size() + extra;
  if (needed > out.capacity()) {
    // Plain vector growth could double past the cap. With capacity 65536, 70000 needed and a cap
    // of 100000, this reserves 100000, not 131072. The caller has checked that `needed` fits the
    // cap.
    out.reserve(std::min(std::max(needed, out.capacity() * 2), cap));
  }
  out.insert(out.end(), data, data + extra);
}

}  // namespace

std::vector<uint8_t> Gzip(std::span<const uint8_t> bytes) {
  z_stream stream{};
  if (const int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                                    Z_DEFAULT_STRATEGY);
      code != Z_OK) {
    Log::Error("Gzip: cannot start compression: " + ZlibReason(stream, code));
    return {};
  }

  std::vector<uint8_t> out;
  std::array<uint8_t, kChunkSize> chunk;
  std::size_t fed = 0;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    Feed(stream, bytes, fed);
    // Once the last slice is handed over, each call asks to finish until Z_STREAM_END. An empty
    // span does so at once and still yields a complete member.
    const int flush = (fed == bytes.size()) ? Z_FINISH : Z_NO_FLUSH;
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    code = deflate(&stream, flush);
    if (code == Z_STREAM_ERROR) {
      Log::Error("Gzip: compression failed: " + ZlibReason(stream, code));
      deflateEnd(&stream);
      return {};
    }
    out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
  }
  deflateEnd(&stream);
  return out;
}

std::optional<std::vector<uint8_t>> Gunzip(std::span<const uint8_t> bytes, std::size_t maxOutput) {
  z_stream stream{};
  if (const int code = inflateInit2(&stream, kGzipWindowBits); code != Z_OK) {
    Log::Error("Gunzip: cannot start decompression: " + ZlibReason(stream, code));
    return std::nullopt;
  }
  const auto fail = [&stream](const std::string& reason) {
    Log::Error("Gunzip: " + reason);
    inflateEnd(&stream);
    return std::nullopt;
  };

  std::vector<uint8_t> out;
  std::array<uint8_t, kChunkSize> chunk;
  std::size_t fed = 0;
  bool inMember = false;       // inside a member that has not reached its trailer yet
  bool outputPending = false;  // the last call filled the chunk, zlib may hold more
  while (true) {
    Feed(stream, bytes, fed);
    if (stream.avail_in == 0 && !outputPending) {
      if (inMember || bytes.empty()) return fail("truncated input");
      break;
    }
    inMember = true;
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    const int code = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR may only mean that a full chunk had already drained zlib, so it is judged
    // further down.
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      return fail("corrupt input: " + ZlibReason(stream, code));
    }
    outputPending = stream.avail_out == 0;
    const std::size_t produced = chunk.size() - stream.avail_out;
    // out.size() never exceeds maxOutput, so this cannot wrap. With a limit of 100000 and 65536
    // held, 34464 more bytes still fit.
    if (produced > maxOutput - out.size()) {
      return fail("output exceeds the limit of " + std::to_string(maxOutput) + " bytes");
    }
    AppendCapped(out, chunk.data(), produced, maxOutput);
    if (code == Z_STREAM_END) {
      // Another member may follow; anything that is not one fails in the next inflate.
      inMember = false;
      outputPending = false;
      // The reset keeps next_in and avail_in, so reading resumes right behind the trailer.
      inflateReset(&stream);
    } else if (code == Z_BUF_ERROR && stream.avail_in != 0) {
      return fail("corrupt input: no progress");
    }
  }
  inflateEnd(&stream);
  return out;
}

}  // namespace engine
