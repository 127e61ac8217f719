// The least a wxWebView program can do: one frame, one web view, one page.
// The address comes from the first argument.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/webview.h>

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc < 2)
            return false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare");
        wxWebView::New(frame, wxID_ANY, argv[1]);
        frame->SetClientSize(792, 554);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
