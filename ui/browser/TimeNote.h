#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>

class wxStaticText;

// A calm strip above the page that tells the child how much time is left.
// It shows for a few seconds and goes by itself: no dialog, no sound.
class TimeNote : public wxPanel
{
public:
    static constexpr int ShownMs = 8000;

    // relayout is called whenever the note appears or goes.
    TimeNote(wxWindow* parent, std::function<void()> relayout);

    void ShowNote(const wxString& text);

    // The strip's height in pixels while shown.
    int Height() const;

private:
    std::function<void()> m_relayout;
    wxStaticText* m_text = nullptr;
    wxTimer m_hide;
};
