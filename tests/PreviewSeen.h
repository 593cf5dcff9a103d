#pragma once

class ScopedInteraction;
class TF_RControlePreEmbarque;

// What one click on Visualiza showed.
struct PreviewSeen
{
    bool opened = false;
    bool leftOpen = false; // still on screen once its pages were made, or the production ended
    int pages = 0;

    // Clicks Visualiza as a user does and waits for the preview, if one opens, to finish its
    // pages; then closes it.
    static PreviewSeen clickVisualiza(ScopedInteraction& ui, TF_RControlePreEmbarque& form);
};
