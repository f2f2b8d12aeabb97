#pragma once
// Zip archives read from memory: one entry per local file header, in archive order, with
// the compressed ones inflated on request. The central directory is never read. Entry
// names stay names (map keys for the atlas readers), never paths on disk.
#include <cstdint>
#include <memory>

#include "runtime/Array.h"
#include "runtime/BytesInput.h"
#include "runtime/Date.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

namespace vxanimate::zip {

// Kinds of extra field: Raw(tag, bytes), UnicodePath(name, crc32) and the Utf8 marker.
struct ExtraField {
  static constexpr int32_t RAW = 0, UNICODE_PATH = 1, UTF8 = 2;
  static const rt::EnumInfo& info();
};

class ZipEntry : public rt::Object {
  RT_CLASS(ZipEntry, rt::Object, "vxanimate.zip.ZipEntry")
 public:
  using Ref = rt::Ref<ZipEntry>;
  rt::String fileName;
  int32_t fileSize = 0;  // uncompressed
  rt::Ref<rt::Date> fileTime;
  bool compressed = false;  // deflated and not inflated yet
  int32_t dataSize = 0;     // of data as it is held
  rt::Ref<rt::Bytes> data;
  rt::Value crc32;  // none while a data descriptor is still to come
  rt::Ref<rt::DynArray> extraFields;
};

using EntryList = rt::Array<ZipEntry::Ref>;

class Zip : public rt::Object {
  RT_CLASS(Zip, rt::Object, "vxanimate.zip.Zip")
 public:
  // The whole archive's entries; failures throw the reader's message.
  static rt::Ref<EntryList> readZip(rt::Ref<rt::Bytes> bytes);
  // Inflates every compressed entry in place; returns the same list.
  static rt::Ref<EntryList> unzip(rt::Ref<EntryList> entries);

  void construct(rt::Ref<rt::Bytes> input);
  rt::Ref<rt::Bytes> get_i() const { return i_ ? i_->bytes() : nullptr; }
  // The reader over i is this object: its own operations read the archive.
  rt::Ref<Zip> get_reader() { return rt::Ref<Zip>(this); }
  rt::Ref<EntryList> read();
  // The next local header as an entry without data; null at the central directory.
  ZipEntry::Ref readEntryHeader();
  rt::Ref<rt::DynArray> readExtraFields(int32_t length);
  rt::Ref<rt::Date> readZipDate();

 private:
  std::unique_ptr<rt::BytesInput> i_;
};

}  // namespace vxanimate::zip
