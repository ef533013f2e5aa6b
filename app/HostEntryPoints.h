/* Entry points an embedding host calls to notify the game. Any thread; applied on the next frame. */
#ifndef LUMIVESSA_HOST_ENTRY_POINTS_H
#define LUMIVESSA_HOST_ENTRY_POINTS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The banner squeeze, in percent, as decimal text (e.g. "40"). */
void lumivessa_ScaleMyView(const char* pixels);
void lumivessa_isAdColonyAdAvailable(void);
void lumivessa_AdColonyVideoShown(void);
void lumivessa_saveShareCallback(void);

#ifdef __cplusplus
}
#endif

#endif
