#pragma once
// The hidden mode buttons of the main window (mirrors of the switch grid): the
// decoder reads them, the settings file keeps them.

namespace veltrax {

enum ModeButton : unsigned {
    sbmodea,
    sbmodec,
    sbsls,
    sbmodes,
    sballcall,
    sbrollcall,
    sbmode1,
    sbmode2,
    sball,
    sbdmex,
    sbdmey,
    sb10,
    sb14,
    sb23,
    sb19,
    sb3k1,
    sb3k2,
    sb3k3,
    sb3k4,
    ModeButtonCount
};

} // namespace veltrax
