#include <cstdio>

#include "model/MainObject.h"
#include "platform/ui/Application.h"

int main() {
    ui::Application application;
    // The model never asks the toolkit about the display: the program hands it the main screen's scale once, as
    // soon as its screens are up, and everything below reads it from MainObject.
    skemo::MainObject::sharedMainObject().setDisplayScale(ui::Application::displayScale());
    std::puts("Skemo: the editor is not built yet; `make test` runs what is.");
    return 0;
}
