/*
 * Turns the command line into an Options value or a one-line error, and derives from it how long
 * and at what pace the program runs. ParseOptions walks the arguments once and reads numbers
 * through Number and Step, which return nullopt instead of throwing, so a bad value ends the parse
 * with a message naming its flag. FrameBudget and PacedToRealTime read the same two limits and
 * must agree: without either, the run is unlimited and paced. SceneNames stands apart and lists
 * the scene files on disk.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace pelk {
namespace {

// Takes the whole text or nothing: from_chars stops at the first character it cannot use, so "12a"
// leaves ptr short of end and fails. Empty text, a leading space or plus sign, and a value outside
// T's range fail too. For doubles, "inf" and "nan" do parse, so ParseOptions tests for them
// itself.
template <class T>
std::optional<T> Number(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "1/60", "0.02" or "0.5e-1".
std::optional<double> Step(const std::string& text) {
  if (auto slash = text.find('/'); slash != std::string::npos) {
    // Each half must parse in full, so "1/" and "1/2/3" give nullopt.
    auto num = Number<double>(text.substr(0, slash));
    auto den = Number<double>(text.substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    return *num / *den;
  }
  return Number<double>(text);
}

}  // namespace

// The extern declaration in the header gives this const external linkage. The defaults quoted here
// repeat the initialisers in Options, so change both together.
const char* const kUsage =
    "usage: pelk [options]\n"
    "  --headless          run without a window (the default when there is no display)\n"
    "  --window WxH        the window's size in pixels (default 1280x720)\n"
    "  --screenshot FILE   write frame N of --frames N as a PNG, then quit (window only)\n"
    "  --frames N          stop after N frames\n"
    "  --seconds S         stop after S seconds of frames\n"
    "  --step T            seconds per frame, as 1/60 or 0.0167 (default 1/60)\n"
    "  --input FILE        a scripted input file\n"
    "  --data-dir DIR      where the settings stores live\n"
    "  --content DIR       the content folder (Scenes/, Resources/)\n"
    "  --seed N            seed of the shared random generator\n"
    "  --scene NAME        the scene to start in (default: the build's first)\n"
    "  --log-level LEVEL   error, warning or info (default): the least severe lines shown\n"
    "  --quiet             errors and warnings only (as --log-level warning)\n"
    "  --offline           play without the back end: no request leaves the game\n"
    "Without --frames or --seconds the game plays in real time until interrupted;\n"
    "with either it runs as fast as it can.\n"
    "  --help              this text\n";

std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the flag's own element when value() moves i, so the comparisons after that
    // call still see the flag.
    const std::string& flag = args[i];
    // Consumes the next argument, whatever it looks like: for "--frames 60" it moves i onto "60",
    // and the loop's own ++i then steps past it.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--quiet" || flag == "-q") {
      o.logLevel = engine::LogLevel::Warning;
    } else if (flag == "--offline") {
      o.offline = true;
    } else if (flag == "--frames" || flag == "--seconds" || flag == "--step" || flag == "--seed" ||
               flag == "--input" || flag == "--data-dir" || flag == "--content" ||
               flag == "--scene" || flag == "--log-level" || flag == "--window" ||
               flag == "--screenshot") {
      auto v = value();
      if (!v) return flag + " needs a value";
      if (flag == "--frames") {
        auto n = Number<int64_t>(*v);
        if (!n || *n < 0) return "--frames takes a whole number of frames, not \"" + *v + "\"";
        o.frames = n;
      } else if (flag == "--seconds") {
        auto s = Number<double>(*v);
        // NaN gets past the `< 0` test because comparisons with it are false; isfinite catches it,
        // and infinity, before FrameBudget has to make an integer of the value.
        if (!s || *s < 0 || !std::isfinite(*s))
          return "--seconds takes a number of seconds, not \"" + *v + "\"";
        o.seconds = s;
      } else if (flag == "--step") {
        auto s = Step(*v);
        if (!s || *s <= 0 || *s > 1 || !std::isfinite(*s))
          return "--step takes a positive time up to 1 s, such as 1/60, not \"" + *v + "\"";
        o.step = *s;
      } else if (flag == "--seed") {
        // The unsigned type sets the range: "-1" and "4294967296" both fail to parse.
        auto n = Number<uint32_t>(*v);
        if (!n) return "--seed takes a whole number from 0 to 4294967295, not \"" + *v + "\"";
        o.seed = n;
      } else if (flag == "--input") {
        o.input = *v;
      } else if (flag == "--data-dir") {
        o.dataDir = *v;
      } else if (flag == "--content") {
        o.contentDir = *v;
      } else if (flag == "--window") {
        const size_t x = v->find('x');
        // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails on
        // "720x2".
        auto w = x == std::string::npos ? std::nullopt : Number<int>(v->substr(0, x));
        auto h = x == std::string::npos ? std::nullopt : Number<int>(v->substr(x + 1));
        if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384)
          return "--window takes a size such as 1280x720 (64 to 16384 each way), not \"" + *v +
                 "\"";
        o.windowWidth = *w;
        o.windowHeight = *h;
      } else if (flag == "--screenshot") {
        o.screenshot = *v;
      } else if (flag == "--log-level") {
        if (*v == "error")
          o.logLevel = engine::LogLevel::Error;
        else if (*v == "warning")
          o.logLevel = engine::LogLevel::Warning;
        else if (*v == "info")
          o.logLevel = engine::LogLevel::Info;
        else
          return "--log-level takes error, warning or info, not \"" + *v + "\"";
      } else {
        o.scene = *v;
      }
    } else {
      return "unknown option \"" + flag + "\" (try --help)";
    }
  }
  // Checked after the loop so that the two flags may come in either order. main dereferences
  // frames whenever screenshot is set, and --seconds does not stand in for it.
  if (o.screenshot && !o.frames) return "--screenshot needs --frames N: the frame to write";
  return o;
}

int64_t FrameBudget(const Options& o) {
  if (o.frames) return *o.frames;
  // A part frame counts as a whole one: 2.5 s at a step of 1 gives 3 frames. The small subtraction
  // absorbs rounding in the division, so a quotient of 180.0000000001 gives 180, not 181.
  if (o.seconds) return int64_t(std::ceil(*o.seconds / o.step - 1e-9));
  return std::numeric_limits<int64_t>::max();
}

bool PacedToRealTime(const Options& o) {
  return !o.frames && !o.seconds;
}

std::vector<std::string> SceneNames(const std::filesystem::path& contentRoot) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing or unreadable folder sets error, and the result is then an empty list, not an
  // exception.
  for (std::filesystem::directory_iterator it(contentRoot / "Scenes", error), end;
       !error && it != end; it.increment(error)) {
    const std::filesystem::path& file = it->path();
    // A failed is_regular_file only skips this entry, since the increment that follows sets error
    // afresh before the loop tests it.
    if (file.extension() == ".json" && file.stem() != "scenes" && it->is_regular_file(error))
      names.push_back(file.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pelk
