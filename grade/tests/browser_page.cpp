#include "browser_page.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

extern char** environ;

namespace zib::grade::testing {

namespace {

using nlohmann::json;

constexpr int answerMs = 60000;  // the longest wait for the browser's answer

// A pipe whose ends lie above the descriptors the browser is handed (3 and 4).
void highPipe(int ends[2]) {
    int made[2];
    if (::pipe2(made, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the browser");
    }
    for (int i = 0; i < 2; ++i) {
        ends[i] = ::fcntl(made[i], F_DUPFD_CLOEXEC, 10);
        ::close(made[i]);
    }
}

}  // namespace

std::string browserProgram() {
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return "";
}

BrowserPage::BrowserPage(const std::string& file, const std::string& profileFolder, int width,
                         int height) {
    int commands[2], answers[2];
    highPipe(commands);
    highPipe(answers);
    std::vector<std::string> argv = {browserProgram(),
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profileFolder,
                                     "--remote-debugging-pipe",
                                     "about:blank"};
    if (::geteuid() == 0) {
        argv.insert(argv.begin() + 1, "--no-sandbox");  // chromium's own sandbox refuses root
    }
    std::vector<char*> pointers;
    for (std::string& word : argv) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2(&actions, answers[1], 4);
    const int failure =
        ::posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(commands[0]);
    ::close(answers[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
    if (failure != 0) {
        pid_ = 0;
        throw std::runtime_error("the browser could not be started");
    }
    const json target = call("Target.createTarget", {{"url", "about:blank"}});
    const json attached =
        call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
    session_ = attached["sessionId"].get<std::string>();
    call("Runtime.enable");
    call("Log.enable");
    call("Page.enable");
    call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
    call("Page.navigate", {{"url", "file://" + file}});
    while (!loaded_) {
        note(nextMessage());
    }
    // The whole page in the view, so that a screenshot of any part of it is taken as laid
    // out (a view that grew for the screenshot would lay the page out anew, without its scroll
    // bar).
    const int whole = evaluate("document.documentElement.scrollHeight").get<int>();
    call("Emulation.setDeviceMetricsOverride", {{"width", width},
                                                {"height", std::max(height, whole)},
                                                {"deviceScaleFactor", 1},
                                                {"mobile", false}});
}

BrowserPage::~BrowserPage() {
    if (toBrowser_ >= 0) {
        ::close(toBrowser_);  // the browser ends when its pipe closes
    }
    if (fromBrowser_ >= 0) {
        ::close(fromBrowser_);
    }
    if (pid_ > 0) {
        int status = 0;
        pollfd none{};
        for (int tries = 0; tries < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
            ::poll(&none, 0, 50);
        }
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
}

json BrowserPage::nextMessage() {
    while (true) {
        const std::size_t end = buffered_.find('\0');
        if (end != std::string::npos) {
            const json message = json::parse(buffered_.substr(0, end));
            buffered_.erase(0, end + 1);
            return message;
        }
        pollfd readable{fromBrowser_, POLLIN, 0};
        if (::poll(&readable, 1, answerMs) <= 0) {
            throw std::runtime_error("the browser did not answer in time");
        }
        char buffer[65536];
        const ssize_t got = ::read(fromBrowser_, buffer, sizeof buffer);
        if (got <= 0) {
            throw std::runtime_error("the browser closed its pipe");
        }
        buffered_.append(buffer, static_cast<std::size_t>(got));
    }
}

void BrowserPage::note(const json& event) {
    const std::string method = event.value("method", "");
    const json& params = event.contains("params") ? event["params"] : json::object();
    if (method == "Page.loadEventFired") {
        loaded_ = true;
    } else if (method == "Runtime.exceptionThrown") {
        errors_.push_back("exception: " + params["exceptionDetails"].dump());
    } else if (method == "Runtime.consoleAPICalled" &&
               (params.value("type", "") == "error" || params.value("type", "") == "warning")) {
        errors_.push_back("console: " + params["args"].dump());
    } else if (method == "Log.entryAdded" && params["entry"].value("level", "") == "error") {
        errors_.push_back("browser: " + params["entry"].value("text", "") + " " +
                          params["entry"].value("url", ""));
    }
}

json BrowserPage::call(const std::string& method, const json& params) {
    const int id = nextId_++;
    json message = {
        {"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
    if (!session_.empty()) {
        message["sessionId"] = session_;
    }
    const std::string text = message.dump() + '\0';
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t wrote = ::write(toBrowser_, text.data() + sent, text.size() - sent);
        if (wrote <= 0) {
            throw std::runtime_error("the browser's pipe is closed");
        }
        sent += static_cast<std::size_t>(wrote);
    }
    while (true) {
        const json answer = nextMessage();
        if (answer.value("id", 0) != id) {
            note(answer);
            continue;
        }
        if (answer.contains("error")) {
            throw std::runtime_error(method + ": " + answer["error"].dump());
        }
        return answer["result"];
    }
}

json BrowserPage::evaluate(const std::string& expression) {
    const json result =
        call("Runtime.evaluate",
             {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    if (result.contains("exceptionDetails")) {
        throw std::runtime_error("the page's script failed: " + result["exceptionDetails"].dump());
    }
    return result["result"].value("value", json());
}

std::string BrowserPage::screenshot(double x, double y, double width, double height) {
    const json shot =
        call("Page.captureScreenshot",
             {{"format", "png"},
              {"clip", {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"scale", 1}}}});
    // Base64, decoded here.
    const std::string text = shot["data"].get<std::string>();
    std::string bytes;
    int bits = 0, value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= 'A' && c <= 'Z') {
            digit = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            digit = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            digit = c - '0' + 52;
        } else if (c == '+') {
            digit = 62;
        } else if (c == '/') {
            digit = 63;
        } else {
            continue;
        }
        value = ((value << 6) | digit) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return bytes;
}

std::vector<std::string> BrowserPage::errors() {
    evaluate("0");  // lets the events that came meanwhile in
    return errors_;
}

}  // namespace zib::grade::testing
