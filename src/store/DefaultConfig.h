
namespace tillwise::store {

#pragma once

class ApplicationConfig;

/// The built-in configuration a new application starts from: a small working application
/// for the "Korva 7000/8000/9000/Lumo" family with a few groups, departments, PLUs, taxes,
/// clerks and tenders, its sizes and memory map already computed.
class DefaultConfig final {
public:
    static ApplicationConfig build();
};

} // namespace tillwise::store
