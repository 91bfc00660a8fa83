#pragma once

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::shell {

/// Joins the core parts that meet only at run time, for one application store: the register
/// files build and extend the application's file set (with the keyboard model's default
/// records for the level files), loading an application takes over its keyboard level
/// codes, and a ROM image puts the records into the register's byte order. Every program
/// and test that works on whole applications calls it once for each store it makes.
namespace CoreSetup {
void install(store::ApplicationStore& store);
}

} // namespace tillwise::shell
