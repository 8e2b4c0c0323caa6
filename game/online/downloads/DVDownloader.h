#pragma once
// The content downloads: for now only the states a download reports.

class DVDownloader {
 public:
  enum class DownloadStatus {
    STATUS_UNKNOWN = 0,
    STATUS_SUCCESSFUL = 1,
    STATUS_FAILED = 2,
    STATUS_PAUSED = 3,
    STATUS_PENDING = 4,
    STATUS_RUNNING = 5,
  };
};
