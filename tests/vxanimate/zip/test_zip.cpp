// The zip reader: entries in archive order, inflation in place, data descriptors, dates,
// extra fields and the failures of malformed archives.
#include <gtest/gtest.h>

#include "platform/gale/Inflate.h"
#include "support/ArchiveWriter.h"
#include "support/ThrownText.h"
#include "vxanimate/zip/Zip.h"

using vxanimate::zip::ExtraField;
using vxanimate::zip::Zip;
using vxanimate::zip::ZipEntry;
using vxtest::ZipItem;

namespace {

// Builds an archive from the items with the test writer and returns the entries just as readZip
// leaves them. Nothing here calls unzip, so a test that wants a plain deflated entry inflated must
// do that itself.
rt::Ref<vxanimate::zip::EntryList> read(const std::vector<ZipItem>& items) {
  return Zip::readZip(rt::make<rt::Bytes>(vxtest::zipArchive(items)));
}

rt::Ref<rt::Bytes> bytes(std::vector<uint8_t> b) { return rt::make<rt::Bytes>(std::move(b)); }

// Repeats the five letters with a base that rises by one every 97 bytes, so the data packs well
// without being constant. Byte 97 is "atlas"[2] + 1, an 'm'. The cast wraps the sum to one byte
// for large n, and equal n always gives equal bytes.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>("atlas"[i % 5] + i / 97);
  return out;
}

// An extra field as the archive stores it: tag, body length, then body, both numbers low byte
// first. Tag 0x7075 becomes 0x75, 0x70. The length has only 16 bits, so a body must stay within
// 65535 bytes.
std::vector<uint8_t> extraField(uint16_t tag, std::vector<uint8_t> body) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
                              static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(ZipTest, StoredEntriesReadAsTheyAreAndUnzipLeavesThem) {
  auto entries = read({{.name = "a.txt", .data = vxtest::bytesOf("alpha"), .deflate = false},
                       {.name = "dir/b.txt", .data = vxtest::bytesOf("beta"), .deflate = false}});
  // ASSERT rather than EXPECT: a wrong count ends the test before get() is called on an entry that
  // isn't there.
  ASSERT_EQ(entries->length(), 2);
  EXPECT_EQ(entries->get(0)->fileName, "a.txt");
  EXPECT_EQ(entries->get(1)->fileName, "dir/b.txt");
  EXPECT_FALSE(entries->get(0)->compressed);
  // The checksum is compared as a signed 32-bit number, so one with its top bit set is expected as
  // the negative number of the same bits.
  EXPECT_EQ(entries->get(0)->crc32, rt::Value(static_cast<int32_t>(vxtest::crc32Of(vxtest::bytesOf("alpha")))));
  auto same = Zip::unzip(entries);
  // Compares pointers, not contents: unzip hands back the list it was given.
  EXPECT_EQ(same.get(), entries.get());
  EXPECT_EQ(entries->get(1)->data->data(), vxtest::bytesOf("beta"));
  EXPECT_EQ(entries->get(1)->dataSize, 4);
}

TEST(ZipTest, DeflatedEntriesInflateInPlace) {
  std::vector<uint8_t> plain = pattern(400);
  size_t packed = vxtest::deflateRaw(plain).size();
  auto entries = read({{.name = "p.bin", .data = plain}});
  // Taken before unzip and checked again after it, so the test also shows that the entry object
  // itself is changed, not replaced in the list.
  auto e = entries->get(0);
  EXPECT_TRUE(e->compressed);
  // dataSize counts the bytes held in data, fileSize the bytes once inflated. The two differ until
  // unzip brings dataSize up to 400.
  EXPECT_EQ(e->dataSize, static_cast<int32_t>(packed));
  EXPECT_EQ(e->fileSize, 400);
  EXPECT_EQ(e->data->length(), static_cast<int32_t>(packed));
  Zip::unzip(entries);
  EXPECT_FALSE(e->compressed);
  EXPECT_EQ(e->dataSize, 400);
  EXPECT_EQ(e->data->data(), plain);
}

TEST(ZipTest, DataDescriptorEntriesComeOutInflatedAndTheNextEntryFollows) {
  std::vector<uint8_t> plain = pattern(70000);  // more than one inflate step
  // A descriptor follows the entry's data, and its four-byte signature is optional in the ZIP
  // format. Both forms must be consumed exactly, or the next entry's header would be looked for
  // four bytes off.
  for (bool signature : {true, false}) {
    SCOPED_TRACE(signature);
    auto entries = read({{.name = "big.bin", .data = plain, .descriptor = true, .descriptorSignature = signature},
                         {.name = "stored.txt", .data = vxtest::bytesOf("after"), .deflate = false, .descriptor = true,
                          .descriptorSignature = signature},
                         {.name = "last.txt", .data = vxtest::bytesOf("end"), .deflate = false}});
    ASSERT_EQ(entries->length(), 3);
    auto big = entries->get(0);
    // No unzip has run here: readZip itself has inflated this entry.
    EXPECT_FALSE(big->compressed);
    EXPECT_EQ(big->data->data(), plain);
    EXPECT_EQ(big->fileSize, 70000);
    EXPECT_EQ(big->dataSize, 70000);
    EXPECT_EQ(big->crc32, rt::Value(static_cast<int32_t>(vxtest::crc32Of(plain))));
    EXPECT_EQ(entries->get(1)->data->data(), vxtest::bytesOf("after"));
    EXPECT_EQ(entries->get(1)->crc32, rt::Value(static_cast<int32_t>(vxtest::crc32Of(vxtest::bytesOf("after")))));
    EXPECT_EQ(entries->get(2)->fileName, "last.txt");
  }
}

TEST(ZipTest, AnArchiveWithoutEntriesIsAnEmptyList) { EXPECT_EQ(read({})->length(), 0); }

TEST(ZipTest, DateAndTimeWordsGiveALocalDate) {
  // The item gives no date, so the expected one is the writer's default. ZIP keeps seconds halved,
  // 30 as 15, so only even seconds can be expected back.
  auto t = read({{.name = "a", .data = {1}, .deflate = false}})->get(0)->fileTime;
  ASSERT_TRUE(t);
  EXPECT_EQ(t->toString(), "2025-01-01 13:33:30");
}

TEST(ZipTest, MalformedArchivesFailWithTheirReason) {
  struct Case {
    ZipItem item;
    std::string message;
  };
  // The messages print the whole flag word in decimal, 0x41 as 65. Of the two short extra blocks,
  // the first ends inside a field's four-byte header, and the second announces 9 body bytes but
  // holds 1. The last case fails during reading, since descriptor entries are inflated there.
  const Case cases[] = {
      {{.name = "a", .data = {1}, .extraFlags = 1}, "Unsupported flags 1"},
      {{.name = "a", .data = {1}, .extraFlags = 0x41}, "Unsupported flags 65"},
      {{.name = "a", .data = {1}, .method = 12}, "Unsupported compression 12"},
      {{.name = "a", .data = {1}, .extra = {1, 0, 9}}, "Invalid extra fields data"},
      {{.name = "a", .data = {1}, .extra = {1, 0, 9, 0, 1}}, "Invalid extra fields data"},
      // A Unicode-path field too short for its version byte, or in version 1 for its CRC.
      {{.name = "a", .data = {1}, .extra = extraField(0x7075, {})}, "Invalid extra fields data"},
      {{.name = "a", .data = {1}, .extra = extraField(0x7075, {1, 2, 3})}, "Invalid extra fields data"},
      {{.name = "a", .data = {1}, .descriptor = true, .stored = {0xFF, 0xFF, 0xFF, 0xFF}}, "Invalid compressed data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vxtest::thrownText([&] { read({c.item}); }), c.message) << c.message;
  }
  // The first two bytes are those of a ZIP record, but the two after them name no known record
  // type.
  EXPECT_EQ(vxtest::thrownText([&] { Zip::readZip(bytes({'P', 'K', 9, 9})); }), "Invalid Zip Data");
  // Cut short before any end record.
  std::vector<uint8_t> cut = vxtest::zipArchive({{.name = "a.txt", .data = pattern(50), .deflate = false}});
  // A local header takes 30 bytes and the name 5, so 40 bytes leave only 5 of the 50 data bytes.
  cut.resize(40);
  EXPECT_EQ(vxtest::thrownText([&] { Zip::readZip(bytes(cut)); }), "Eof");
  // Corrupt deflate data fails when it is inflated.
  auto corrupt = read({{.name = "bad", .data = pattern(10), .stored = {0xFF, 0xFF, 0xFF}}});
  // Reading succeeded above because the packed bytes are not inflated until unzip. The first byte,
  // 0xFF, announces deflate's reserved block type 3, which no valid stream contains.
  EXPECT_EQ(vxtest::thrownText([&] { Zip::unzip(corrupt); }), "Invalid compressed data");
}

TEST(ZipTest, ExtraFieldsAndTheUtf8Marker) {
  // Version 1, then a CRC stored low byte first, which reads as 0x12345678, then the name.
  std::vector<uint8_t> unicode = {1, 0x78, 0x56, 0x34, 0x12, 'n', 'a', 'm', 'e'};
  std::vector<uint8_t> extra = extraField(0x7075, unicode);
  std::vector<uint8_t> other = extraField(0x7075, {2, 'x'});
  std::vector<uint8_t> raw = extraField(0x5455, {7, 8});
  extra.insert(extra.end(), other.begin(), other.end());
  extra.insert(extra.end(), raw.begin(), raw.end());
  auto e = read({{.name = "ü.txt", .data = {1}, .deflate = false, .extraFlags = 0x800, .extra = extra}})->get(0);
  EXPECT_EQ(e->fileName, "ü.txt");
  // Three fields are in the archive; the fourth comes from flag 0x800, which marks the name as
  // UTF-8, and follows them.
  ASSERT_EQ(e->extraFields->length(), 4);
  auto field = [&](int32_t i) { return e->extraFields->get(i).as<rt::EnumValue>(); };
  EXPECT_EQ(field(0)->index(), ExtraField::UNICODE_PATH);
  EXPECT_EQ(field(0)->args()[0], rt::Value("name"));
  EXPECT_EQ(field(0)->args()[1], rt::Value(0x12345678));
  // A Unicode-path field of another version is no error: it is kept raw, its version byte still in
  // the body.
  EXPECT_EQ(field(1)->index(), ExtraField::RAW);
  EXPECT_EQ(field(1)->args()[1].as<rt::Bytes>()->data(), (std::vector<uint8_t>{2, 'x'}));
  EXPECT_EQ(field(2)->args()[0], rt::Value(0x5455));
  EXPECT_EQ(field(2)->args()[1].as<rt::Bytes>()->data(), (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(field(3)->index(), ExtraField::UTF8);
}

TEST(ZipTest, NamesAndExtraFieldsOfMoreThan32767BytesRead) {
  // Lengths are unsigned 16-bit numbers. Read as signed, 40000 would become -25536 and the extra
  // field's 33000 would become -32536. The second entry shows that reading resumes at the right
  // place after both.
  std::string name(40000, 'n');
  std::vector<uint8_t> extra = extraField(0x1234, std::vector<uint8_t>(33000, 7));
  auto entries = read({{.name = name, .data = vxtest::bytesOf("x"), .deflate = false, .extra = extra},
                       {.name = "next", .data = vxtest::bytesOf("y"), .deflate = false}});
  ASSERT_EQ(entries->length(), 2);
  EXPECT_EQ(entries->get(0)->fileName.length(), 40000);
  EXPECT_EQ(entries->get(0)->data->data(), vxtest::bytesOf("x"));
  EXPECT_EQ(entries->get(0)->extraFields->get(0).as<rt::EnumValue>()->args()[1].as<rt::Bytes>()->length(), 33000);
  EXPECT_EQ(entries->get(1)->fileName, "next");
}

TEST(ZipTest, TheReaderIsReachableByName) {
  // From here on the reader is used through reflection, so the names in the strings must match the
  // registered class, its methods and its fields.
  const rt::ClassInfo* cls = rt::Type::resolveClass("vxanimate.zip.Zip");
  ASSERT_NE(cls, nullptr);
  auto archive = rt::make<rt::Bytes>(vxtest::zipArchive({{.name = "a", .data = {5}, .deflate = false}}));
  auto list = rt::callWith(*rt::Reflect::getStatic(*cls, "readZip"), archive).as<vxanimate::zip::EntryList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(rt::Reflect::field(rt::Value(list->get(0)), "fileName"), rt::Value("a"));
  auto zip = rt::Type::createInstance(cls, rt::ValueList{rt::Value(archive)});
  ASSERT_TRUE(zip.as<Zip>());
  EXPECT_EQ(rt::Reflect::callNamed(zip, "readEntryHeader", {}).as<ZipEntry>()->fileName, "a");
  EXPECT_EQ(rt::Reflect::getProperty(zip, "i").as<rt::Bytes>()->data(), archive->data());
  // Its reader reads the same input.
  rt::Value fresh = rt::Type::createInstance(cls, rt::ValueList{rt::Value(archive)});
  // Taken from a second instance, as the first has already read an entry header.
  rt::Value reader = rt::Reflect::getProperty(fresh, "reader");
  ASSERT_TRUE(reader.as<Zip>());
  auto entries = rt::Reflect::callNamed(reader, "read", {}).as<vxanimate::zip::EntryList>();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->length(), 1);
  EXPECT_EQ(entries->get(0)->data->data(), (std::vector<uint8_t>{5}));
}

}  // namespace

// An archive is outside input: a small stream that would inflate past the limit fails
// instead of filling memory.
TEST(ZipTest, InflationStopsAtItsLimit) {
  const size_t size = size_t{1} << 20;
  auto raw = rt::make<rt::Bytes>(vxtest::deflateRaw(std::vector<uint8_t>(size, 0)));
  // Guards the premise: a mebibyte of zeros must pack to under 2000 bytes for this to be a small
  // stream with a large result.
  ASSERT_LT(raw->length(), 2000);
  // The limit is inclusive: output of exactly that size passes, and one byte less of allowance
  // fails with the same text as corrupt data.
  EXPECT_EQ(gale::inflateRaw(raw, size)->length(), static_cast<int32_t>(size));
  EXPECT_EQ(vxtest::thrownText([&] { gale::inflateRaw(raw, size - 1); }), "Invalid compressed data");
  EXPECT_GT(gale::kMaxInflatedBytes, size_t{100} << 20);  // real atlas documents stay far below it
}
