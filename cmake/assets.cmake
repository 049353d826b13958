# Embeds the built front end (frontend/dist) into the core. The glob is re-checked at every
# build, so a new front-end build is picked up without re-running cmake by hand.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SNIPORA_DIST_DIR ${CMAKE_SOURCE_DIR}/frontend/dist)
file(GLOB_RECURSE SNIPORA_DIST_FILES CONFIGURE_DEPENDS ${SNIPORA_DIST_DIR}/*)
set(SNIPORA_ASSETS_CPP ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
add_custom_command(
  OUTPUT ${SNIPORA_ASSETS_CPP}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/embed_assets.py ${SNIPORA_DIST_DIR} ${SNIPORA_ASSETS_CPP}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/embed_assets.py ${SNIPORA_DIST_FILES}
  COMMENT "Embedding the front end"
  VERBATIM)
