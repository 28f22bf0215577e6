#pragma once

namespace zib::tk::detail {

// Called as each application starts: the values that words share between calls (literal
// texts, recent numbers) are made anew from here on, never handed to it from an earlier one.
void forgetSharedValues();

}  // namespace zib::tk::detail
