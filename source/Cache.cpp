#include "source/Cache.h"

RT_REGISTER(Cache)
void Cache::bind(rt::ClassBuilder<Cache>& c) { c.constructor<>(); }
