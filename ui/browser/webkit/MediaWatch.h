#pragma once

#include "browser/webkit/GlibOwned.h"

typedef struct _WebKitWebView WebKitWebView;

// Whether the page plays sound or a video, for the time keeping. Sound the
// engine knows; a silent video it does not. In a world of the program's own,
// which the page's scripts cannot reach, the page tells whenever one of its
// videos starts or stops, read from the videos themselves whatever event the
// page sent: a still page is never asked.
class MediaWatch
{
public:
    explicit MediaWatch(WebKitWebView* view);
    ~MediaWatch();
    MediaWatch(const MediaWatch&) = delete;
    MediaWatch& operator=(const MediaWatch&) = delete;

    // As far as last seen. While a video plays, each call also asks the page
    // again for the next: a video taken out of the page stops without a word.
    bool Playing();

private:
    struct Engine;

    WebKitWebView* m_view;
    bool m_hasCommitted = false;   // a page has been shown, so a web process exists
    bool m_videoPlaying = false;   // as the page last told or answered
    Cancellable m_question;
};
