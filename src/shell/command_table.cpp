// The command table: each wrapper reads its arguments in order, then calls the work.
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "shell/sound_cache.h"

namespace snipora {
namespace {

using R = ArgReader;
using A = const AppHandle&;

// Wrappers with several arguments read them into locals first, because C++ leaves the order in
// which function arguments are evaluated open. Reading them inside the call could change which bad
// argument gets reported. No wrapper catches ArgError, so it passes to whoever runs the entry.
std::vector<CommandSpec> make_table() {
  return {
      {"last_crash", false, [](R&, A) { return last_crash(); }},
      {"api_base", false, [](R&, A) { return api_base(); }},
      {"relaunch", false, [](R&, A) { return relaunch(); }},
      {"cache_new", false, [](R& r, A) { return cache_new(r.text("prefix")); }},
      {"cache_append", true, [](R& r, A) {
         // The id travels in a header because the body holds the sound bytes. A missing header
         // reads as "" and does not throw, so sound_cache_path is what judges it.
         auto id = r.h_text("id");
         // The id is checked before the body is looked at.
         if (auto path = sound_cache_path(id); !path) return Reply(path.take_error());
         // The pointer refers to the call's own payload, so it is good only while the call lives.
         if (const Bytes* raw = r.raw_body()) return cache_append(id, *raw);  // hot path: no copy
         // Reached only for a JSON payload, whose base64 is decoded into a new buffer; any other
         // shape is rejected by body().
         auto body = r.body();
         return cache_append(id, body);
       }},
      {"cache_read", true, [](R& r, A) {
         auto id = r.text("id");
         auto start = r.unsigned_integer("start");
         auto len = r.unsigned_integer("len");
         return cache_read(id, start, len);
       }},
      {"cache_size", false, [](R& r, A) { return cache_size(r.text("id")); }},
      {"cache_remove", false, [](R& r, A) { return cache_remove(r.text("id")); }},
      {"sound_decode", true, [](R& r, A) {
         auto path = r.text("path");
         auto prefix = r.text("prefix");
         return sound_decode(path, prefix);
       }},
      {"device_info", false, [](R&, A) { return device_info(); }},
      {"disk_free", false, [](R& r, A) { return disk_free(r.text("path")); }},
      {"file_size", false, [](R& r, A) { return file_size(r.text("path")); }},
      {"file_read", true, [](R& r, A) {
         // The path comes as base64 of UTF-8, since a plain header value holding non-ASCII bytes
         // would read as "".
         auto path = r.h_path("path");
         // The second argument is the refusal text for a missing or malformed number: "+12" reads
         // as 12, while "-1" and "1.5" are answered with "bad start".
         auto start = r.h_number("start", "bad start");
         auto len = r.h_number("len", "bad len");
         return file_read(path, start, len);
       }},
      {"file_close", false, [](R& r, A) { return file_close(r.text("path")); }},
      {"store_put", false, [](R& r, A) {
         // The page sends a large document as the raw body, its name in a header.
         if (const Bytes* raw = r.raw_body()) {
           // Tested on the header as sent, before decoding, so a missing or empty name gets this
           // message and not an error from h_path.
           if (r.h_text("name").empty()) return Reply(fail("The document has no name."));
           auto name = r.h_path("name");
           // A view over the payload's bytes, without a copy and without a closing null: the size
           // must go along, and the view must not be kept after the call ends.
           return store_put(name, std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()));
         }
         // With a JSON payload the document is itself a string in the "json" member, so it is
         // passed on as text and not as a parsed value.
         auto name = r.text("name");
         auto text = r.text("json");
         return store_put(name, text);
       }},
      {"store_get", false, [](R& r, A) { return store_get(r.text("name")); }},
      {"store_list", false, [](R& r, A) { return store_list(r.text("prefix")); }},
      {"store_remove", false, [](R& r, A) { return store_remove(r.text("name")); }},
      {"library_add", false, [](R& r, A) {
         auto kind = r.text("kind");
         auto path = r.text("path");
         return library_add(kind, path);
       }},
      {"library_list", false, [](R& r, A) { return library_list(r.text("kind")); }},
      {"library_remove", false, [](R& r, A) { return library_remove(r.text("path")); }},
      {"export_open", false, [](R& r, A) { return export_open(r.text("name")); }},
      {"export_write", false, [](R& r, A) {
         auto path = r.h_path("path");
         auto pos = r.h_number("pos", "bad position");
         // Read last, so a bad path or position is refused before a base64 body is decoded.
         auto body = r.body();
         return export_write(path, pos, body);
       }},
      {"export_cancel", false, [](R& r, A) { return export_cancel(r.text("path")); }},
      {"project_export", false, [](R& r, A) {
         auto name = r.text("name");
         std::vector<ProjectFile> files;
         // Columns follow the order of the field list, so row[0] is the name and row[1] the text.
         // Both are strings: reordering the list without the indexes would swap them with no
         // compile error.
         for (auto& row : r.objects("files", {"name", "text"})) files.push_back({row[0], row[1]});
         return project_export(name, files);
       }},
      {"write_beside", false, [](R& r, A) {
         auto video = r.text("video");
         auto suffix = r.text("suffix");
         auto text = r.text("text");
         return write_beside(video, suffix, text);
       }},
      {"work_file", false, [](R& r, A) {
         // Both arguments are strings, so the compiler would not notice them swapped; keep the
         // order of work_file's parameters.
         auto kind = r.text("kind");
         auto name = r.text("name");
         return work_file(kind, name);
       }},
      {"work_file_done", false, [](R& r, A) { return work_file_done(r.text("path")); }},
      {"reveal", false, [](R& r, A) { return reveal(r.text("path")); }},
      {"open_url", false, [](R& r, A) { return open_url(r.text("url")); }},
      {"remember_access", false, [](R& r, A) { return remember_access(r.texts("paths")); }},
      {"keep_awake", false, [](R& r, A) { return keep_awake(r.boolean("on")); }},
      {"optimize_media", true, [](R& r, A app) {
         // The handle is passed along here so that the job can emit progress while it runs;
         // wrappers that leave the parameter unnamed have no such channel.
         auto path = r.text("path");
         auto preset = r.text("preset");
         return optimize_media(app, path, preset);
       }},
      {"ai_chat", true, [](R& r, A) {
         auto provider = r.text("provider");
         auto key = r.text("key");
         auto model = r.text("model");
         auto quality = r.text("quality");
         auto system = r.text("system");
         auto user = r.text("user");
         // The member must be present but may be null, so a caller without a schema sends null;
         // leaving it out rejects the call. "meta" below may be left out.
         auto schema = r.value("schema");
         auto meta = r.optional_text("meta");
         return ai_chat(provider, key, model, quality, system, user, schema, meta);
       }},
      {"ai_transcribe", true, [](R& r, A) {
         // The body is the sound, so the arguments come in headers. h_text does not throw: a
         // missing provider, key or language arrives as "", where ai_chat would reject the call.
         auto provider = r.h_text("provider");
         auto key = r.h_text("key");
         auto language = r.h_text("language");
         // Base64 lets the prompt carry any UTF-8 text. One that does not decode to UTF-8 becomes
         // "", so a bad prompt does not stop the transcription.
         auto prompt = r.h_prompt("prompt");
         // A plain string here, with "" for a missing header, while the JSON commands pass an
         // optional.
         auto meta = r.h_text("meta");
         auto body = r.body();
         return ai_transcribe(provider, key, language, prompt, meta, body);
       }},
      {"ai_chat_images", true, [](R& r, A) {
         auto provider = r.text("provider");
         auto key = r.text("key");
         auto system = r.text("system");
         auto user = r.text("user");
         auto images = r.texts("images");
         auto schema = r.value("schema");
         auto meta = r.optional_text("meta");
         return ai_chat_images(provider, key, system, user, images, schema, meta);
       }},
      {"stock_search", true, [](R& r, A) {
         auto provider = r.text("provider");
         auto key = r.text("key");
         auto query = r.text("query");
         auto orientation = r.text("orientation");
         // Must fit 32 bits; a larger number is a mismatch that rejects the call before the search
         // starts.
         auto n = r.unsigned32("n");
         auto kind = r.text("kind");
         return stock_search(provider, key, query, orientation, n, kind);
       }},
      {"stock_preview", true, [](R& r, A) { return stock_preview(r.text("url")); }},
      {"stock_file", true, [](R& r, A) { return stock_file(r.text("url")); }},
      {"auth_poll", true, [](R& r, A) { return auth_poll(r.text("d")); }},
      {"account", true, [](R& r, A) { return account(r.text("token")); }},
      {"broll_search", true, [](R& r, A) {
         auto token = r.text("token");
         auto query = r.text("query");
         auto orientation = r.text("orientation");
         auto n = r.unsigned32("n");
         return broll_search(token, query, orientation, n);
       }},
      {"transcribe_sound", true, [](R& r, A app) {
         auto sound = r.text("sound");
         auto channels = r.unsigned_integer("channels");
         auto duration = r.number("duration");
         // Required here, unlike in cut_recording, where the same argument may be absent.
         auto stt = r.provider_pair("stt");
         auto lang = r.text("lang");
         auto meta = r.optional_text("meta");
         return transcribe_sound(app, sound, channels, duration, stt, lang, meta);
       }},
      {"cut_recording", true, [](R& r, A app) {
         // Filled field by field, which fixes the reading order just as locals do. The struct's
         // defaults for channels, duration and force never stand in for a missing argument,
         // because their readers throw first.
         CutArgs a;
         a.sound = r.text("sound");
         a.channels = r.unsigned_integer("channels");
         a.duration = r.number("duration");
         a.tag = r.text("tag");
         // Both pairs may be absent, and cut_recording then gets an empty optional; it has to cope
         // with either one missing.
         a.stt = r.optional_provider_pair("stt");
         a.llm = r.optional_provider_pair("llm");
         a.lang = r.text("lang");
         a.format = r.text("format");
         a.script = r.text("script");
         a.force = r.boolean("force");
         a.meta = r.optional_text("meta");
         // Null and missing both give none, so cut_recording cannot tell them apart.
         a.transcript = r.optional_value("transcript");
         return cut_recording(app, a);
       }},
      {"voice_clean_cache", true, [](R& r, A app) {
         auto id = r.text("id");
         auto channels = r.unsigned_integer("channels");
         auto strength = r.number("strength");
         return voice_clean_cache(app, id, channels, strength);
       }},
      {"gallery_scan", true, [](R& r, A) { return gallery_scan(r.text("dir")); }},
      {"gallery_probe", true, [](R& r, A app) {
         auto paths = r.texts("paths");
         auto want = r.unsigned32("want");
         return gallery_probe(app, paths, want);
       }},
      {"gallery_ready", false, [](R&, A) { return gallery_ready(); }},
      {"gallery_clear", false, [](R&, A) { return gallery_clear(); }},
      {"pack_base", false, [](R&, A) { return pack_base(); }},
      {"face_detect", true, [](R& r, A) { return face_detect(r.text("b64")); }},
      {"subject_mask", true, [](R& r, A) {
         auto b64 = r.text("b64");
         // Kept optional so that a missing limit stays distinct from a limit of 0.
         auto max = r.optional_unsigned32("max");
         return subject_mask(b64, max);
       }},
  };
}

}  // namespace

const std::vector<CommandSpec>& command_table() {
  // Built on the first call and kept until the program ends, so references into it stay valid. The
  // language makes this first initialization happen once even when threads race for it, and the
  // table is const afterwards, so reading it needs no lock.
  static const std::vector<CommandSpec> table = make_table();
  return table;
}

}  // namespace snipora
