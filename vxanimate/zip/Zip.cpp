/*
 * Parses a zip archive held in memory by walking its local headers in order through one shared
 * reader, so each step must consume exactly its own bytes before the next begins. The read loop
 * asks for a header, which in turn takes the date and the extra fields, then collects the data
 * behind it until the central directory or end record appears. Entries whose sizes follow the data
 * are inflated during reading, because that is how their end is found; other deflated entries stay
 * compressed until unzip is called on the list. Bad input ends the walk with a thrown error.
 */
#include "vxanimate/zip/Zip.h"

#include "platform/gale/Inflate.h"
#include "runtime/Error.h"

namespace vxanimate::zip {

namespace {
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentral = 0x06054b50;
constexpr uint32_t kDescriptor = 0x08074b50;
constexpr int32_t kUnicodePathTag = 0x7075;

uint32_t readWord(rt::BytesInput& in) { return static_cast<uint32_t>(in.readInt32()); }
[[noreturn]] void badExtraFields() { rt::throwError("Invalid extra fields data"); }
}  // namespace

const rt::EnumInfo& ExtraField::info() {
  // The order here must match RAW, UNICODE_PATH and UTF8, since createByIndex selects a kind by
  // position.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vxanimate.zip.ExtraField", {{"Raw", 2}, {"UnicodePath", 2}, {"Utf8"}});
  return e;
}

namespace {
// Forces registration during static initialisation, even if no archive is ever read.
[[maybe_unused]] const rt::EnumInfo& registered = ExtraField::info();
}

RT_REGISTER(ZipEntry)
void ZipEntry::bind(rt::ClassBuilder<ZipEntry>& c) {
  c.field("fileName", &ZipEntry::fileName);
  c.field("fileSize", &ZipEntry::fileSize);
  c.field("fileTime", &ZipEntry::fileTime);
  c.field("compressed", &ZipEntry::compressed);
  c.field("dataSize", &ZipEntry::dataSize);
  c.field("data", &ZipEntry::data);
  c.field("crc32", &ZipEntry::crc32);
  c.field("extraFields", &ZipEntry::extraFields);
  c.constructor<>();
}

RT_REGISTER(Zip)
void Zip::bind(rt::ClassBuilder<Zip>& c) {
  c.readOnly("i", &Zip::get_i);
  c.readOnly("reader", &Zip::get_reader);
  c.method("read", &Zip::read);
  c.method("readEntryHeader", &Zip::readEntryHeader);
  c.method("readExtraFields", &Zip::readExtraFields, {"length"});
  c.method("readZipDate", &Zip::readZipDate);
  c.staticMethod("readZip", &Zip::readZip, {"bytes"});
  c.staticMethod("unzip", &Zip::unzip, {"entries"});
  c.constructor<rt::Ref<rt::Bytes>>({"input"});
}

// The reading methods dereference i_ unchecked, so a null input has to be stopped here.
void Zip::construct(rt::Ref<rt::Bytes> input) {
  if (!input) rt::throwNullObject();
  i_ = std::make_unique<rt::BytesInput>(std::move(input));
}

rt::Ref<EntryList> Zip::readZip(rt::Ref<rt::Bytes> bytes) { return rt::make<Zip>(std::move(bytes))->read(); }

rt::Ref<EntryList> Zip::unzip(rt::Ref<EntryList> entries) {
  if (!entries) return entries;
  for (const auto& e : *entries) {
    // Clearing the flag below makes a second call on the same list leave finished entries alone.
    if (!e || !e->compressed) continue;
    e->data = gale::inflateRaw(e->data);
    e->compressed = false;
    e->dataSize = e->fileSize;
  }
  return entries;
}

rt::Ref<EntryList> Zip::read() {
  auto entries = rt::make<EntryList>();
  rt::BytesInput& in = *i_;
  while (ZipEntry::Ref e = readEntryHeader()) {
    // A non-null crc32 means the header's sizes are final; null means a descriptor follows the
    // data.
    if (!e->crc32.isNull()) {
      e->data = in.readBytes(e->dataSize);
    } else {
      if (e->compressed) {
        // The sizes come after the data: inflate up to the stream's end and go on from there.
        gale::Inflated inflated = gale::inflateRaw(in.remaining(), static_cast<size_t>(in.remainingLength()));
        // Moves past the deflate stream only, leaving the reader at the descriptor.
        in.skip(static_cast<int32_t>(inflated.consumed));
        e->data = rt::make<rt::Bytes>(std::move(inflated.data));
      } else {
        e->data = in.readBytes(e->dataSize);
      }
      uint32_t crc = readWord(in);
      // The descriptor's signature is optional: if the first word is not it, that word is already
      // the CRC.
      if (crc == kDescriptor) crc = readWord(in);
      e->crc32 = rt::Value(static_cast<int32_t>(crc));
      e->dataSize = in.readInt32();
      e->fileSize = in.readInt32();
      // The compressed size was read above to advance the reader; data now holds inflated bytes,
      // so the uncompressed size replaces it.
      e->dataSize = e->fileSize;
      e->compressed = false;
    }
    entries->push(e);
  }
  return entries;
}

ZipEntry::Ref Zip::readEntryHeader() {
  rt::BytesInput& in = *i_;
  uint32_t signature = readWord(in);
  if (signature == kCentralHeader || signature == kEndOfCentral) return nullptr;
  if (signature != kLocalHeader) rt::throwError("Invalid Zip Data");
  in.readUInt16();  // version needed
  int32_t flags = in.readUInt16();
  // Accepts only bits 1, 2, 3 and 11: 0x0808 passes, while 0x0001 (encryption) throws.
  if (flags & 0xF7F1) rt::throwError("Unsupported flags " + rt::String(std::to_string(flags)));
  int32_t method = in.readUInt16();
  if (method != 0 && method != 8) rt::throwError("Unsupported compression " + rt::String(std::to_string(method)));
  auto e = rt::make<ZipEntry>();
  e->compressed = method == 8;
  e->fileTime = readZipDate();
  int32_t crc = in.readInt32();
  e->dataSize = in.readInt32();
  e->fileSize = in.readInt32();
  // Both lengths are read unsigned, as the format has them: read signed, a name or extra
  // block of more than 32767 bytes would get a negative length and the entry would be lost.
  int32_t nameLength = in.readUInt16();
  int32_t extraLength = in.readUInt16();
  e->fileName = in.readString(nameLength);
  e->extraFields = readExtraFields(extraLength);
  if (flags & 0x800) e->extraFields->push(ExtraField::info().createByIndex(ExtraField::UTF8));
  // Bit 3 leaves crc32 null, which read() takes as its cue to look for a descriptor.
  if (!(flags & 0x8)) e->crc32 = rt::Value(crc);
  return e;
}

rt::Ref<rt::DynArray> Zip::readExtraFields(int32_t length) {
  rt::BytesInput& in = *i_;
  auto fields = rt::make<rt::DynArray>();
  while (length > 0) {
    if (length < 4) badExtraFields();
    int32_t tag = in.readUInt16();
    int32_t size = in.readUInt16();
    length -= 4;
    // Checked before any of the field is read, so a field cannot run into the entry's data.
    if (size > length) badExtraFields();
    if (tag == kUnicodePathTag) {
      // The field must hold its version byte and, in version 1, its CRC.
      if (size < 1) badExtraFields();
      int32_t version = in.readByte();
      if (version == 1) {
        if (size < 5) badExtraFields();
        int32_t crc = in.readInt32();
        // Version byte and CRC take 5 bytes: a size of 9 leaves a 4-byte name.
        rt::String name = in.readString(size - 5);
        fields->push(ExtraField::info().createByIndex(ExtraField::UNICODE_PATH, rt::ValueList{rt::Value(name), rt::Value(crc)}));
      } else {
        auto raw = in.readBytes(size - 1);
        // Puts the consumed version byte back in front, so Raw carries the whole field.
        raw->data().insert(raw->data().begin(), static_cast<uint8_t>(version));
        fields->push(ExtraField::info().createByIndex(ExtraField::RAW, rt::ValueList{rt::Value(tag), rt::Value(raw)}));
      }
    } else {
      fields->push(ExtraField::info().createByIndex(ExtraField::RAW, rt::ValueList{rt::Value(tag), rt::Value(in.readBytes(size))}));
    }
    length -= size;
  }
  return fields;
}

rt::Ref<rt::Date> Zip::readZipDate() {
  rt::BytesInput& in = *i_;
  int32_t time = in.readUInt16();
  int32_t date = in.readUInt16();
  // The month is passed zero-based and seconds are stored halved: date 0x5A21 gives 1980 + 45,
  // month 0, day 1, and time 0x6BD0 gives 13:30:32.
  return rt::Date::local(1980 + (date >> 9), ((date >> 5) & 0xF) - 1, date & 0x1F, time >> 11, (time >> 5) & 0x3F,
                         (time & 0x1F) * 2);
}

}  // namespace vxanimate::zip
