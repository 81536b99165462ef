// apva: the program.
#include "app/close_signals.h"
#include "app/entry.h"

int main()
{
    // Before any other thread exists, so that every thread leaves the signals to the router.
    apv::gf_routeCloseSignals();
    apv::gf_endProcess(apv::wWinMain(nullptr, nullptr, nullptr, 1));
}
