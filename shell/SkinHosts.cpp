// Choosing and starting the skin host.

#include "shell/SkinHosts.h"

#include <cstdio>

#include "platform/DesktopBrowser.h"
#include "platform/skin/StdioSkinHost.h"
#include "platform/skin/WebSkinHost.h"
#include "shell/WebPages.h"

namespace pgv::shell {

std::unique_ptr<platform::skin::JsonSkinHost> createSkinHost(const CommandLine& options,
                                                             const platform::skin::JsonSkinHostOptions& hostOptions,
                                                             platform::Platform* machine) {
  // Only Skin::Stdio selects the stdio host; any other choice builds the web host on the command
  // line's port.
  if (options.skin == CommandLine::Skin::Stdio) return std::make_unique<platform::skin::StdioSkinHost>(hostOptions);
  platform::skin::WebSkinHostOptions web;
  web.json = hostOptions;
  web.port = options.port;
  // The document reader keeps the platform pointer; with a null machine every requested document
  // is answered as absent.
  web.openDocument = [machine](const std::string& target) -> std::optional<platform::skin::WebFile> {
    if (!machine) return std::nullopt;
    return readDocument(*machine, target);
  };
  return std::make_unique<platform::skin::WebSkinHost>(std::move(web));
}

std::string skinAddress(platform::skin::JsonSkinHost& host) {
  auto* web = dynamic_cast<platform::skin::WebSkinHost*>(&host);
  // A host that is not the web one gives "".
  return web ? web->address() : std::string();
}

bool startSkinHost(platform::skin::JsonSkinHost& host, const CommandLine& options, platform::Platform& machine,
                   const std::string& bundledSkin, std::string& error) {
  if (auto* stdio = dynamic_cast<platform::skin::StdioSkinHost*>(&host)) {
    // The stdio host needs no pages, so it always reports success once started.
    stdio->start();
    return true;
  }
  auto& web = dynamic_cast<platform::skin::WebSkinHost&>(host);
  // Pages are installed and loaded before listening, so the first request already finds them;
  // either failure leaves its reason in error.
  if (!loadWebPages(machine, bundledSkin, web.content(), error)) return false;
  if (!web.start(error)) return false;
  const std::string address = web.address();
  std::printf("Purgavia is running at %s\n", address.c_str());
  // The hint is printed when --no-browser is given or the browser could not be opened.
  if (options.noBrowser || !platform::openDesktopBrowser(address)) {
    std::printf("Open that address in your web browser to use Purgavia.\n");
  }
  // Flushing makes the address appear at once even when standard output is a pipe.
  std::fflush(stdout);
  return true;
}

}  // namespace pgv::shell
