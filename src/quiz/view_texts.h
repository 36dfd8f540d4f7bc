// What the main view shows, copied in one piece under the shown-text lock: for the painter, the accessible view and the soak.
#pragma once

// The texts as the view draws them, both times as their shown texts.
struct view_texts {
    char problem[300];
    char answer[64];
    char verdict[64];
    char user_name[100];
    char session_time[64];
    char session_score[64];
    char answer_time[64];
    char user_score[64];
    char mode[64];
};

// A copy taken under the shown-text lock, zero behind every terminator, so that two copies
// compare byte by byte. The worker changes the texts only while it holds the lock; only the
// interface thread takes copies, since it writes the texts it owns without the lock.
void take_view_texts(view_texts* out);
