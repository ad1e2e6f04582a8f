// The book viewer: an instance of its own, without a program window, whose help window ends
// the viewing thread's message loop when it closes.
#include "viewer.h"

#include "manager/instance.h"
#include "manager/libraries.h"

namespace os2::help {

HWND OpenHelpViewer(HAB hab, std::string_view file, std::string_view topic, std::string* error) {
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return NULLHANDLE;
    };
    auto path = FindHelpFile(file);
    if (!path)
        return fail("cannot find " + std::string(file));
    std::string why;
    auto loaded = LoadSharedHelpFile(*path, &why);
    if (!loaded)
        return fail(std::string(file) + ": " + why);

    Instance* inst = CreateInstance(hab);
    if (!inst)
        return fail("cannot create the help window");
    inst->windowTitle = loaded->title.empty() ? std::string(file) : loaded->title;
    inst->quitOnClose = true;
    inst->libraries.push_back(loaded);
    const HelpFile& library = *loaded;
    const Panel* panel = topic.empty()
                             ? (library.panels.empty() ? nullptr : &library.panels.front())
                             : library.FindByName(topic);
    if (!panel) {
        WinDestroyHelpInstance(inst->hwnd);
        return fail("no topic " + std::string(topic) + " in " + std::string(file));
    }
    ShowPanel(*inst, *panel);
    return inst->view.frame;
}

} // namespace os2::help
