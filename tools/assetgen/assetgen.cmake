# The asset generator: one run makes the resource store's C++ source (compiled into the
# platform layer), the embedded asset classes (compiled into the game layer) and two
# packs of asset folders with their manifests: the game pack beside the program (in
# game/) and the test pack beside the test programs (in bin/).
set(VX_ASSETGEN_DIR ${PROJECT_SOURCE_DIR}/tools/assetgen)
set(VX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/assets)
set(VX_RESOURCE_STORE ${VX_GENERATED_DIR}/ResourceStore.cpp)
# Read by the game layer's folder too, hence a cache entry.
set(VX_EMBEDDED_ASSETS ${VX_GENERATED_DIR}/EmbeddedAssets.cpp CACHE INTERNAL "")
# The program and the tour run from the game pack's folder.
set(VX_GAME_DIR ${CMAKE_BINARY_DIR}/game CACHE INTERNAL "")

# Pillow, NumPy and fontTools come from Debian's packages, which the system interpreter sees.
find_program(VX_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VX_PYTHON3)
  find_program(VX_PYTHON3 NAMES python3 REQUIRED)
endif()
find_program(VX_OGGENC NAMES oggenc REQUIRED)

file(GLOB_RECURSE VX_ASSET_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
# Every generator script, so a new one reruns the generator without being listed here.
file(GLOB VX_ASSETGEN_SCRIPTS CONFIGURE_DEPENDS ${VX_ASSETGEN_DIR}/*.py)
set(VX_BIN_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(VX_PACK_OUTPUTS)
foreach(pack_dir ${VX_BIN_DIR} ${VX_GAME_DIR})
  list(APPEND VX_PACK_OUTPUTS
    ${pack_dir}/manifest/default.json
    ${pack_dir}/manifest/songs.json
    ${pack_dir}/manifest/week_assets.json
    ${pack_dir}/assets/fonts/MuroRegular.otf
    ${pack_dir}/assets/fonts/osdmono.ttf)
endforeach()
list(APPEND VX_PACK_OUTPUTS ${VX_BIN_DIR}/testdata/atlas.zip ${VX_BIN_DIR}/manifest/atlastest.json)

add_custom_command(
  OUTPUT ${VX_RESOURCE_STORE} ${VX_EMBEDDED_ASSETS} ${VX_PACK_OUTPUTS}
  COMMAND ${VX_PYTHON3} ${VX_ASSETGEN_DIR}/assetgen.py
          --store ${VX_RESOURCE_STORE} --classes ${VX_EMBEDDED_ASSETS}
          --tests ${VX_BIN_DIR} --game ${VX_GAME_DIR}
          --assets ${PROJECT_SOURCE_DIR}/assets --work ${VX_GENERATED_DIR}/work
  DEPENDS ${VX_ASSETGEN_SCRIPTS} ${VX_ASSET_SOURCES}
  COMMENT "Generating the embedded resources and the game and test packs"
  VERBATIM)
add_custom_target(vx_assetgen DEPENDS ${VX_RESOURCE_STORE} ${VX_EMBEDDED_ASSETS} ${VX_PACK_OUTPUTS})
