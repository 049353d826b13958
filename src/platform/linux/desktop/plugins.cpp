// The framework-level calls that the shell answers itself: the file dialog, the updater, the
// application's version and the page's word that it has painted.
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/desktop/shell.h"
#include "platform/updater.h"

namespace snipora::desktop {
namespace {

std::mutex g_release_lock;
std::optional<updater::Release> g_release;  // what the last check found

// Built on first use and never destroyed, so a detached update thread can still read it while the
// process exits.
updater::Config& updater_config() {
  static auto* c = new updater::Config(updater::default_config());
  return *c;
}

// Runs `work` on a thread of its own and answers on the main thread.
void answer_later(WebKitURISchemeRequest* req, std::function<Reply()> work) {
  // The request must outlive this call; the reference is given back on the main thread after the
  // answer.
  g_object_ref(req);
  std::thread([req, work = std::move(work)] {
    Reply reply = fail("the update failed");
    // An exception that left the thread's function would end the process, so it becomes an error
    // reply.
    try {
      reply = work();
    } catch (const std::exception& e) {
      reply = fail(e.what());
    }
    // std::function needs a closure that can be copied; the shared pointer lets the reply be moved
    // in once and not copied.
    auto shared = std::make_shared<Reply>(std::move(reply));
    on_main_thread([req, shared] {
      answer_reply(req, *shared);
      g_object_unref(req);
    });
  }).detach();
}

Reply check_update() {
  auto found = updater::check(updater_config());
  if (!found) return found.take_error();
  std::lock_guard<std::mutex> g(g_release_lock);
  // Stored even when nothing was found, so an older find does not stay behind for install_update.
  g_release = *found;
  if (!*found) return Answer(json(nullptr));
  const auto& r = **found;
  return Answer(json{{"available", true},
                     {"version", r.version},
                     {"currentVersion", updater_config().current_version},
                     {"body", r.notes},
                     {"date", r.pub_date}});
}

Reply install_update() {
  std::optional<updater::Release> release;
  {
    // Copied out so that the lock is not held during the download.
    std::lock_guard<std::mutex> g(g_release_lock);
    release = g_release;
  }
  if (!release) {
    // Without an earlier find this checks for itself, so the page may ask for an install directly.
    auto found = updater::check(updater_config());
    if (!found) return found.take_error();
    release = *found;
  }
  if (!release) return fail("There is no update to install.");
  if (auto done = updater::download_and_install(updater_config(), *release); !done) return done.take_error();
  return Answer(json(nullptr));
}

}  // namespace

Status register_updater() {
  return updater::check_config(updater_config());
}

// True means the call has been taken and is or will be answered; on false the caller must answer,
// and run_command sends a 404.
bool handle_plugin_call(WebKitURISchemeRequest* req, const std::string& command, const json& args,
                        const std::string& body) {
  if (command == "plugin/dialog/open") {
    // The user answers long after this function returns, so the request is held until the dialog
    // reports back.
    g_object_ref(req);
    open_file_dialog(args, [req](Reply reply) {
      answer_reply(req, reply);
      g_object_unref(req);
    });
    return true;
  }
  if (command == "plugin/app/version") {
    answer_reply(req, Answer(json(updater_config().current_version)));
    return true;
  }
  if (command == "plugin/window/painted") {
    // The page has drawn itself, so the start-up cover can go before its time limit.
    remove_cover();
    answer_reply(req, Answer(json(nullptr)));
    return true;
  }
  if (command == "plugin/updater/check") {
    answer_later(req, check_update);
    return true;
  }
  if (command == "plugin/updater/download_and_install") {
    answer_later(req, install_update);
    return true;
  }
  // Outside smoke mode these extra commands are unknown like any other name.
  return smoke_mode() && handle_smoke_call(req, command, args, body);
}

}  // namespace snipora::desktop
