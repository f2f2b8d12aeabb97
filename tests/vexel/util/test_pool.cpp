/*
 * Drives a pool of reusable objects and a set of destroy helpers, first through typed C++ calls
 * and then by name through reflection. The pool tests put counting objects in and take them out,
 * watching the pool's length and how often destroy() ran. Handing an object out lowers the length
 * but leaves its reference in the backing list, which explains several of the expected numbers.
 * The helper tests check that objects are released and that null comes back.
 */
#include <gtest/gtest.h>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPool.h"

using namespace rt;
using vexel::util::IVxDestroyable;
using vexel::util::PoolFactory;
using vexel::util::VxDestroyUtil;
using vexel::util::VxPool;

namespace {

// Counts its destroy() calls, so a test can tell a put that destroyed the object from one that was
// refused.
struct Spare : Object, IVxDestroyable {
  int destroyed = 0;
  void destroy() override { ++destroyed; }
};

// Builds a new, empty pool per call, so the tests share no spares. The factory makes a different
// object on each call.
Ref<VxPool<Spare>> sparePool() {
  return make<VxPool<Spare>>(PoolFactory<Spare>::fromFunction([] { return make<Spare>(); }));
}

using vxtest::thrownText;

}  // namespace

TEST(VxPool, HandsOutTheLastPutFirstAndMakesNewWhenEmpty) {
  auto pool = sparePool();
  auto fresh = pool->get();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(pool->length(), 0);  // a made object is not recorded
  auto a = make<Spare>(), b = make<Spare>();
  pool->put(a);
  pool->put(b);
  EXPECT_EQ(pool->length(), 2);
  EXPECT_EQ(a->destroyed, 1);  // destroyed on entry
  EXPECT_EQ(pool->get(), b);
  EXPECT_EQ(pool->get(), a);
  EXPECT_EQ(pool->length(), 0);
}

TEST(VxPool, PutRefusesASpareButTakesBackOneHandedOut) {
  auto pool = sparePool();
  auto a = make<Spare>();
  pool->put(a);
  // The second put is refused before destroy() runs: the length stays 1 and so does the count of
  // destroy calls.
  pool->put(a);
  EXPECT_EQ(pool->length(), 1);
  EXPECT_EQ(a->destroyed, 1);
  EXPECT_EQ(pool->get(), a);  // its reference stays behind in the stale zone
  // The duplicate check must pass over the stale reference, or an object once handed out could
  // never come back.
  pool->put(a);
  EXPECT_EQ(pool->length(), 1);
  EXPECT_EQ(a->destroyed, 2);
  // Null is ignored by both ways in and does not raise the length.
  pool->put(nullptr);
  pool->putUnsafe(nullptr);
  EXPECT_EQ(pool->length(), 1);
}

TEST(VxPool, PutUnsafeDoesNotSearch) {
  auto pool = sparePool();
  auto a = make<Spare>();
  pool->putUnsafe(a);
  // With one object stored twice, two later gets would hand it to two owners at once.
  pool->putUnsafe(a);
  EXPECT_EQ(pool->length(), 2);  // the caller's guard is what prevents this
}

TEST(VxPool, PreAllocateAndClear) {
  auto pool = sparePool();
  pool->preAllocate(3);
  EXPECT_EQ(pool->length(), 3);
  auto spare = pool->get();
  EXPECT_EQ(spare->destroyed, 0);  // pre-allocated objects are not destroyed
  // Zero and negative amounts add nothing: three made less one handed out leaves 2.
  pool->preAllocate(0);
  pool->preAllocate(-2);
  EXPECT_EQ(pool->length(), 2);
  auto old = pool->clear();
  EXPECT_EQ(old->length(), 3);  // the stale slot too
  EXPECT_EQ(pool->length(), 0);
  pool->put(spare);  // handed out before the clear, still accepted
  EXPECT_EQ(pool->length(), 1);
}

TEST(VxPool, NullFactoryRaisesNullFunction) {
  // Building the factory from a null function raises nothing. The error comes when an object has
  // to be made, in get() as in preAllocate().
  VxPool<Spare> pool{PoolFactory<Spare>::fromFunction(Value())};
  EXPECT_EQ(thrownText([&] { pool.get(); }), "Null Function Pointer");
  EXPECT_EQ(thrownText([&] { pool.preAllocate(1); }), "Null Function Pointer");
}

TEST(VxPool, ByName) {
  auto pool = sparePool();
  Value v(pool);
  auto a = make<Spare>();
  const Value args[] = {Value(a)};
  Reflect::callNamed(v, "put", args);
  EXPECT_EQ(Reflect::getProperty(v, "length"), Value(1));
  EXPECT_EQ(Reflect::field(v, "_count"), Value(1));
  EXPECT_EQ(Reflect::callNamed(v, "get", {}), Value(a));
  // A factory function replaced by name is used from then on.
  auto made = make<Spare>();
  // The pool is empty here, so the next get() has to call this closure. With a spare left it would
  // return that and prove nothing.
  Reflect::setField(v, "_constructor", closure([made](Args) { return Value(made); }));
  EXPECT_EQ(pool->get(), made);
  // A pool made by name takes any object and destroys the destroyable ones on entry.
  const ClassInfo* cls = Type::resolveClass("vexel.util.VxPool");
  ASSERT_TRUE(cls);
  Value byName = Type::createInstance(cls, std::vector<Value>{closure([](Args) { return Value(make<Spare>()); })});
  Value got = Reflect::callNamed(byName, "get", {});
  ASSERT_TRUE(got.is<Spare>());
  const Value back[] = {got};
  Reflect::callNamed(byName, "put", back);
  EXPECT_EQ(got.as<Spare>()->destroyed, 1);
  EXPECT_EQ(Reflect::callNamed(byName, "get", {}), got);
}

TEST(VxPool, FactoryFromClassMakesInstancesByName) {
  // The class is given by its registered name, since PoolBitmap is declared further down.
  VxPool<Object> pool{PoolFactory<Object>::fromClass(Type::resolveClass("fixture.PoolBitmap"))};
  EXPECT_EQ(Type::getClassName(pool.get()->getClass()), String("fixture.PoolBitmap"));
}

// ---- destroy helpers ----

namespace fixture {

// A stand-in for a display-kit bitmap and container, reached by name.
class PoolBitmap : public Object {
  RT_CLASS(PoolBitmap, Object, "fixture.PoolBitmap")
 public:
  // One counter serves both dispose() and removeChild(), so it shows whether a helper reached
  // either of them.
  int32_t width = 64, height = 32, disposed = 0;
  void dispose() { ++disposed; }
  // Only a bitmap of width 1 counts as a child. One with the default width of 64 does not.
  bool contains(Value child) { return child.is<PoolBitmap>() && child.as<PoolBitmap>()->width == 1; }
  void removeChild(Value child) { ++disposed; }
};
RT_REGISTER(PoolBitmap)
void PoolBitmap::bind(ClassBuilder<PoolBitmap>& c) {
  // The destroy helpers find these members by the names bound here. The disposed counter is not
  // bound and is read from C++ only.
  c.field("width", &PoolBitmap::width);
  c.field("height", &PoolBitmap::height);
  c.method("dispose", &PoolBitmap::dispose);
  c.method("contains", &PoolBitmap::contains, {"child"});
  c.method("removeChild", &PoolBitmap::removeChild, {"child"});
  c.constructor<>();
}

}  // namespace fixture

TEST(VxDestroyUtil, ReleasesAndReturnsNull) {
  auto s = make<Spare>();
  EXPECT_EQ(VxDestroyUtil::destroy(s), nullptr);
  EXPECT_EQ(s->destroyed, 1);
  EXPECT_EQ(VxDestroyUtil::destroy(Ref<Spare>()), nullptr);
  // The null in the middle must be skipped without stopping the loop: both real entries are
  // destroyed and the list ends empty.
  auto list = make<Array<Ref<Spare>>>(std::vector<Ref<Spare>>{make<Spare>(), nullptr, make<Spare>()});
  // Taken out beforehand, because the list no longer holds them after the call.
  auto first = list->get(0), last = list->get(2);
  EXPECT_EQ(VxDestroyUtil::destroyArray(list), nullptr);
  EXPECT_EQ(list->length(), 0);
  EXPECT_EQ(first->destroyed + last->destroyed, 2);
  EXPECT_EQ(VxDestroyUtil::destroyArray(Ref<Array<Ref<Spare>>>()), nullptr);
}

TEST(VxDestroyUtil, ByName) {
  const ClassInfo* cls = Type::resolveClass("vexel.util.VxDestroyUtil");
  ASSERT_TRUE(cls);
  auto fn = [&](const char* name) { return *Reflect::getStatic(*cls, name); };
  auto items = make<DynArray>(std::vector<Value>{Value(make<Spare>()), Value(), Value(make<Spare>())});
  Value first = items->get(0);
  EXPECT_TRUE(callWith(fn("destroyArray"), items).isNull());
  EXPECT_EQ(items->length(), 0);
  EXPECT_EQ(first.as<Spare>()->destroyed, 1);

  auto bitmap = make<fixture::PoolBitmap>();
  EXPECT_EQ(callWith(fn("disposeIfNotEqual"), bitmap, 64, 32), Value(bitmap));
  EXPECT_EQ(bitmap->disposed, 0);
  // One differing side is enough: the width of 64 matches, but 33 is not the height of 32, so the
  // bitmap is disposed and null returned.
  EXPECT_TRUE(callWith(fn("disposeIfNotEqual"), bitmap, 64, 33).isNull());
  EXPECT_EQ(bitmap->disposed, 1);
  EXPECT_TRUE(callWith(fn("dispose"), bitmap).isNull());
  EXPECT_EQ(bitmap->disposed, 2);
  auto outsider = make<fixture::PoolBitmap>();
  EXPECT_TRUE(callWith(fn("removeChild"), bitmap, outsider).isNull());
  EXPECT_EQ(bitmap->disposed, 2);  // not a child: nothing happens
}
