#pragma once
// The front end's files compiled into the program (generated at build time).
namespace snipora {

struct EmbeddedAsset {
  const char* path;  // from the site root, as "/index.html"; null ends the table
  const unsigned char* begin;
  const unsigned char* end;  // the brotli-compressed bytes
  unsigned long size;        // the file's size before compression
};

extern const EmbeddedAsset kEmbeddedAssets[];
extern const unsigned long kEmbeddedAssetCount;

}  // namespace snipora
