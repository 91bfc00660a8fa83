
#pragma once

/// The simulator's loader personality as a program (regsim --loader): a register's boot
/// loader with flash areas, modules and a touch terminal's file system, served on UDP
/// and a pseudo-terminal until SIGTERM or SIGINT.
namespace LoaderMain {
/// True when the command line asks for the loader personality.
bool wanted(int argc, char** argv);
int run(int argc, char** argv);
} // namespace LoaderMain
