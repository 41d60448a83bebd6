// Showing the title picture from the loaned pages: the host lends the drawing page
// and the display state to the picture program, which draws into them unseen.
#pragma once
// take_back_loan: what the viewer left in the loan, taken back.
#include "host/output/graphics_loan_copy.h"

// Lends the drawing page and the display state to the viewer at viewer_path, lets it
// draw, and takes back what it left in the loan. While it runs, the backend's display
// stays alive (its events are kept for the next frame, its picture presented); closing
// the window ends the viewer and the run then ends at the next frame. Headless, a viewer
// still running after run_session.headless_viewer_limit_ms of real time is ended with one line on
// stderr. False, with the graphics untouched, when the picture was not shown: no such
// file, not runnable, no memory for the loan, or ended for taking too long. The
// viewer's own exit status is not looked at.
bool show_title_picture_from_loan(const char* viewer_path);

// SIGTERM first; a viewer that has not ended after this is killed.
constexpr int viewer_grace_ms = 500;
