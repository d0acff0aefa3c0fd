#pragma once
// A platform that records what a clean removes: the inner platform's services behind
// recording decorators (files, registry, and the URL cache, URL history, recycle bins,
// clipboard and old registry copies that engines open through it). See CleanRecorder.h for the two modes.
//
// It is a decorator only: it calls the inner platform's interfaces and nothing of the
// operating system. While it lives it is the process's current platform; whoever loads
// the engine library also attaches it there for the time of the run (ScopedPlatform in
// shell/RecordedRun.h).

#include <set>
#include <string>

#include "platform/Platform.h"
#include "platform/recording/CleanRecorder.h"
#include "platform/recording/RecordedFiles.h"
#include "platform/recording/RecordedRegistry.h"

namespace pgv::platform {

class RecordedPlatform : public Platform {
 public:
  RecordedPlatform(Platform& inner, RecordMode mode);
  ~RecordedPlatform() override;
  RecordedPlatform(const RecordedPlatform&) = delete;
  RecordedPlatform& operator=(const RecordedPlatform&) = delete;

  CleanRecorder& recorder() { return recorder_; }
  Platform& inner() { return inner_; }

  Registry& registry() override { return registry_; }
  Files& files() override { return files_; }
  Profile& profile() override { return inner_.profile(); }
  SettingsStore& settings() override { return inner_.settings(); }
  SystemInfo& system() override { return inner_.system(); }
  Clock& clock() override { return inner_.clock(); }
  Environment& environment() override { return inner_.environment(); }
  TypeLibReader& typeLibReader() override { return inner_.typeLibReader(); }
  // The machine folder's own files (old registry copies) are reached only through the
  // services wrapped below, which record them.
  std::string machineFolder() const override { return inner_.machineFolder(); }

  std::unique_ptr<UrlCache> wrap(std::unique_ptr<UrlCache> service) override;
  std::unique_ptr<UrlHistory> wrap(std::unique_ptr<UrlHistory> service) override;
  std::unique_ptr<RecycleBins> wrap(std::unique_ptr<RecycleBins> service) override;
  std::unique_ptr<Clipboard> wrap(std::unique_ptr<Clipboard> service) override;
  std::unique_ptr<HiveBackups> wrap(std::unique_ptr<HiveBackups> service) override;

 private:
  Platform& inner_;
  Platform* previous_;
  CleanRecorder recorder_;
  RecordedFiles files_;
  RecordedRegistry registry_;
  std::set<std::string> previewedHiveBackups_;  // the old registry copies a preview "removed"
};

}  // namespace pgv::platform
