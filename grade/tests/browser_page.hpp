#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A web page opened in Debian's chromium, headless, driven through its DevTools protocol over
// the pipe it offers (--remote-debugging-pipe): no port, no network, nothing installed.
namespace zib::grade::testing {

class BrowserPage {
  public:
    // Starts the browser with a fresh profile in `profileFolder` and opens the file's page at
    // the given size; the page has loaded when this returns.
    BrowserPage(const std::string& file, const std::string& profileFolder, int width, int height);
    ~BrowserPage();
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;

    // The value of a JavaScript expression, evaluated in the page.
    nlohmann::json evaluate(const std::string& expression);
    // The page's pixels in a box, as a PNG file's bytes. The view holds the whole page.
    std::string screenshot(double x, double y, double width, double height);
    // What the page said on its console as errors, its uncaught exceptions and the browser's
    // own errors about it (a picture that did not load, say), so far.
    std::vector<std::string> errors();

  private:
    nlohmann::json call(const std::string& method, const nlohmann::json& params = {});
    nlohmann::json nextMessage();
    void note(const nlohmann::json& event);

    pid_t pid_ = 0;
    int toBrowser_ = -1, fromBrowser_ = -1;
    int nextId_ = 1;
    std::string session_, buffered_;
    std::vector<std::string> errors_;
    bool loaded_ = false;
};

// The browser's program, or empty when it is not installed.
std::string browserProgram();

}  // namespace zib::grade::testing
