#include "source/backend/DiscordClient.h"

#include "platform/gale/Application.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"

namespace backend {

RT_REGISTER(DiscordClient)
void DiscordClient::bind(rt::ClassBuilder<DiscordClient>& c) {
  c.staticField("isInitialized", &DiscordClient::isInitialized);
  c.staticField("shutdown", &DiscordClient::shutdown);
  c.staticMethod("prepare", &DiscordClient::prepare);
  c.staticMethod("initialize", &DiscordClient::initialize);
}

bool DiscordClient::isInitialized = false;
rt::Value DiscordClient::shutdown = rt::function(&DiscordClient::defaultShutdown);

void DiscordClient::prepare() {
  if (!isInitialized && ClientPrefs::data->discordRPC) initialize();
  gale::Application* app = gale::Application::current();
  if (app && app->window())
    app->window()->onClose.add([] {
      if (isInitialized) rt::call(shutdown, {});
    });
}

void DiscordClient::check() {
  if (ClientPrefs::data->discordRPC) initialize();
  else if (isInitialized) rt::call(shutdown, {});
}

void DiscordClient::initialize() {
  if (!isInitialized) RT_TRACE("Discord Client initialized");
  isInitialized = true;
}

void DiscordClient::defaultShutdown() { isInitialized = false; }

}  // namespace backend
