# Embeds the built front end (frontend/dist) into the core, each file compressed with
# brotli. The glob is re-checked at every build, so a new front-end build is picked up
# without re-running cmake by hand.
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
add_executable(snipora_embed_assets ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cpp)
target_link_libraries(snipora_embed_assets PRIVATE PkgConfig::BROTLIENC)

set(SNIPORA_DIST_DIR ${CMAKE_SOURCE_DIR}/frontend/dist)
file(GLOB_RECURSE SNIPORA_DIST_FILES CONFIGURE_DEPENDS ${SNIPORA_DIST_DIR}/*)
set(SNIPORA_ASSETS_DIR ${CMAKE_BINARY_DIR}/generated)
set(SNIPORA_ASSETS_CPP ${SNIPORA_ASSETS_DIR}/embedded_assets.cpp)
add_custom_command(
  OUTPUT ${SNIPORA_ASSETS_CPP}
  COMMAND snipora_embed_assets ${SNIPORA_DIST_DIR} ${SNIPORA_ASSETS_DIR}
  DEPENDS snipora_embed_assets ${SNIPORA_DIST_FILES}
  COMMENT "Embedding the front end"
  VERBATIM)
