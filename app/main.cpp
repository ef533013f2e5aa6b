#include "app/AppDelegate.hpp"
#include "engine/runtime/Application.hpp"

int main(int argc, char** argv) {
    AppDelegate delegate;
    return lumi::Application::getInstance()->run(argc, argv, delegate);
}
