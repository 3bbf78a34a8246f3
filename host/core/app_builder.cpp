/*
 * Collects what an application is built from: each module call appends a module to the
 * registrations, while on_command, setup and on_window_event each keep only the last handler
 * given. Each method returns the builder, so calls chain, and the state store and registrations
 * exist from construction on.
 */
#include "host/host.h"

namespace host {

AppBuilder::AppBuilder()
    : state_(std::make_shared<StateStore>()), registrations_(std::make_unique<Registrations>()) {}
AppBuilder::~AppBuilder() = default;
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;
AppBuilder& AppBuilder::operator=(AppBuilder&&) noexcept = default;

AppBuilder& AppBuilder::module(std::unique_ptr<Module> module) {
    registrations_->modules.push_back(std::move(module));
    return *this;
}

AppBuilder& AppBuilder::on_command(CommandHandler handler) {
    registrations_->command_handler = std::move(handler);
    return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
    registrations_->setup_hook = std::move(hook);
    return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
    registrations_->window_event_handler = std::move(handler);
    return *this;
}

}  // namespace host
