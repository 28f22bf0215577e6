#include "closable_wait.hpp"

#include <memory>
#include <string>

#include "platform.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

void closableWait(Pool* pool, double seconds) {
    if (!pool || !pool->standalone()) {
        platform::waitSeconds(seconds);
        return;
    }
    const std::shared_ptr<tk::App> app = pool->app()->shared_from_this();
    const std::string canvas = pool->path();
    // A window already gone (closed in the last event pass, say) is no reason to wait for ever.
    if (seconds > 0 && !app->windowExists(canvas)) {
        throw WindowClosedError();
    }
    platform::waitSeconds(seconds, [&] {
        if (app->passCloseRequest(canvas)) {
            throw WindowClosedError();
        }
    });
}

}  // namespace zib::detail
