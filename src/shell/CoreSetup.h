#pragma once

namespace tillwise::shell {

/// Joins the core parts that meet only at run time: the register files build and extend
/// the application's file set, the keyboard model gives the level files their default
/// records, loading an application takes over its keyboard level codes, and the transfer
/// jobs keep the PLU code index from the PLU file and fetch reports through the reports library.
/// Every program and test that works on whole applications calls it once.
namespace CoreSetup {
void install();
}

} // namespace tillwise::shell
