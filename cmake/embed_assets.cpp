// Build tool: compresses every file of the built front end with brotli and writes a C++
// source holding them as one read-only table (the bytes are pulled in with .incbin, so
// large media cost no compile time).  Usage: embed_assets DIST_DIR OUT_DIR
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

static std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Media that is compressed already gains nothing from brotli's slowest setting, which would
// spend minutes on the music library at every build.
static int quality_for(const fs::path& p) {
  static const char* packed[] = {".mp3", ".m4a", ".mp4", ".png", ".jpg", ".jpeg", ".webp", ".woff2"};
  std::string ext = p.extension().string();
  for (const char* e : packed)
    if (ext == e) return 1;
  return BROTLI_DEFAULT_QUALITY;
}

static void write_if_changed(const fs::path& p, const std::string& text) {
  std::error_code ec;
  if (fs::exists(p, ec) && read_all(p) == text) return;
  std::ofstream(p, std::ios::binary) << text;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_assets DIST_DIR OUT_DIR\n");
    return 2;
  }
  fs::path dist = argv[1], out = argv[2];
  fs::create_directories(out / "assets");
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(dist, ec))
    for (auto& e : fs::recursive_directory_iterator(dist))
      if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::ostringstream src;
  src << "// Generated from the built front end; do not edit.\n#include \"shell/assets_table.h\"\n\n";
  std::ostringstream table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string data = read_all(files[i]);
    std::vector<uint8_t> packed(BrotliEncoderMaxCompressedSize(data.size()) + 16);
    std::size_t packed_size = packed.size();
    if (!BrotliEncoderCompress(quality_for(files[i]), BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const uint8_t*>(data.data()), &packed_size, packed.data())) {
      std::fprintf(stderr, "embed_assets: cannot compress %s\n", files[i].c_str());
      return 1;
    }
    fs::path blob = fs::absolute(out / "assets" / (std::to_string(i) + ".br"));
    write_if_changed(blob, std::string(reinterpret_cast<char*>(packed.data()), packed_size));
    std::string key = "/" + fs::relative(files[i], dist).generic_string();
    std::string sym = "snipora_asset_" + std::to_string(i);
    src << "__asm__(\".section .rodata\\n.balign 16\\n" << sym << ":\\n.incbin \\\"" << escape(escape(blob.string()))
        << "\\\"\\n" << sym << "_end:\\n.byte 0\\n.previous\\n\");\n";
    src << "extern \"C\" const unsigned char " << sym << "[] __asm__(\"" << sym << "\");\n";
    src << "extern \"C\" const unsigned char " << sym << "_end[] __asm__(\"" << sym << "_end\");\n";
    table << "    {\"" << escape(key) << "\", " << sym << ", " << sym << "_end, " << data.size() << "u},\n";
  }
  src << "\nnamespace snipora {\nconst EmbeddedAsset kEmbeddedAssets[] = {\n"
      << table.str() << "    {nullptr, nullptr, nullptr, 0},\n};\nconst unsigned long kEmbeddedAssetCount = "
      << files.size() << ";\n}  // namespace snipora\n";
  write_if_changed(out / "embedded_assets.cpp", src.str());
  return 0;
}
