// The recording platform.

#include "platform/recording/RecordedPlatform.h"

#include "platform/recording/RecordedServices.h"

namespace pgv::platform {
namespace {

// Yields null when current() throws, so the destructor falls back to the inner platform as the one
// to restore.
Platform* currentOrNull() {
  try {
    return &current();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

// The members are built in their declared order, so recorder_ exists before files_ and registry_
// take a reference to it, and previous_ is read before setCurrent(this) replaces it. Making this
// the current platform comes last, once every decorator is built.
RecordedPlatform::RecordedPlatform(Platform& inner, RecordMode mode)
    : inner_(inner),
      previous_(currentOrNull()),
      recorder_(mode),
      files_(inner.files(), recorder_),
      registry_(inner.registry(), recorder_) {
  setShell(inner.shell());
  setCurrent(this);
}

// Gives the current-platform slot back to the platform that held it before, or to the inner
// platform when there was none.
RecordedPlatform::~RecordedPlatform() { setCurrent(previous_ ? previous_ : &inner_); }

// The inner platform wraps the service first, so the recording decorator is the outermost layer
// and every call passes it before reaching the inner wrapping.
std::unique_ptr<UrlCache> RecordedPlatform::wrap(std::unique_ptr<UrlCache> service) {
  return std::make_unique<RecordedUrlCache>(inner_.wrap(std::move(service)), recorder_);
}
std::unique_ptr<UrlHistory> RecordedPlatform::wrap(std::unique_ptr<UrlHistory> service) {
  return std::make_unique<RecordedUrlHistory>(inner_.wrap(std::move(service)), recorder_);
}
std::unique_ptr<RecycleBins> RecordedPlatform::wrap(std::unique_ptr<RecycleBins> service) {
  return std::make_unique<RecordedRecycleBins>(inner_.wrap(std::move(service)), recorder_);
}
std::unique_ptr<Clipboard> RecordedPlatform::wrap(std::unique_ptr<Clipboard> service) {
  return std::make_unique<RecordedClipboard>(inner_.wrap(std::move(service)), recorder_);
}
// Every hive-backup decorator shares previewedHiveBackups_, which lives as long as this platform,
// so a copy one wrapped service removed in a preview stays hidden from the later ones.
std::unique_ptr<HiveBackups> RecordedPlatform::wrap(std::unique_ptr<HiveBackups> service) {
  return std::make_unique<RecordedHiveBackups>(inner_.wrap(std::move(service)), recorder_, previewedHiveBackups_);
}

}  // namespace pgv::platform
