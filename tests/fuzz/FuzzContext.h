#pragma once

namespace tillwise::base {
class AppContext;
}

/// The program context of the fuzz target's process, made by LLVMFuzzerInitialize.
tillwise::base::AppContext& fuzzContext();
