#pragma once
// The application configuration compiled into the core: product, identifiers, the main
// window and the update feed.
namespace snipora::config {

inline constexpr const char* kProductName = "Snipora";
inline constexpr const char* kPackageName = "snipora";
inline constexpr const char* kVersion = "0.1.0";
inline constexpr const char* kIdentifier = "app.snipora.editor";
inline constexpr const char* kDescription = "Drop a video, get a finished edit in one tap.";

inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Snipora";
inline constexpr const char* kWindowPage = "index.html";
inline constexpr int kWindowWidth = 1180;
inline constexpr int kWindowHeight = 820;
inline constexpr int kWindowMinWidth = 380;
inline constexpr int kWindowMinHeight = 640;
inline constexpr double kBackground[3] = {0x10 / 255.0, 0x11 / 255.0, 0x17 / 255.0};

// The release manifest; SNIPORA_UPDATE_FEED replaces it (tests point it at a fake host).
inline constexpr const char* kUpdateFeed = "https://download.snipora.app/updates/latest.json";
// Base64 of the minisign public-key file that release signatures must verify against.
inline constexpr const char* kUpdatePublicKey = SNIPORA_UPDATE_PUBKEY;

}  // namespace snipora::config
