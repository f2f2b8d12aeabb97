#pragma once
// The start-up registry of the game's assets: the asset root, the nine fonts, where the
// manifests of the three asset libraries lie, and the lists the program entry queues
// for preloading.
#include "platform/gale/AssetLibrary.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

class ManifestResources : public rt::Object {
  RT_CLASS(ManifestResources, rt::Object, "ManifestResources")
 public:
  // Folder of the manifests and the game's font files; paths are appended to it as they
  // are, so it ends in a separator (the application directory when no configuration
  // gives one).
  static rt::String rootPath;
  // Libraries already registered when init runs, queued as objects.
  static rt::Ref<rt::Array<rt::Ref<gale::AssetLibrary>>> preloadLibraries;
  // Libraries to load by name from their manifests.
  static rt::Ref<rt::Array<rt::String>> preloadLibraryNames;

  // config: null, or a record whose "rootPath" field moves the asset root.
  static void init(rt::Ref<rt::Record> config);
};
