/*
 * Sends each asset problem to one process-wide sink, or to stderr as a line of its own while none
 * is set.
 */
#include "sdk/assets/AssetLog.h"

#include <cstdio>

namespace lw {

namespace {
std::function<void(const str&)>& Sink() {
  static std::function<void(const str&)> s_fnSink;
  return s_fnSink;
}
} // namespace

void SetAssetLogSink(std::function<void(const str&)> fnSink) { Sink() = std::move(fnSink); }

void LogAssetProblem(const str& text) {
  if (Sink()) {
    Sink()(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace lw
