/*
 * A stand-in for the external file dialog library, for tests: it records what each entry was
 * given and plays hook messages back. A test in the same process drives it through the
 * functions below (found with dlsym); a test that starts a program drives it through the
 * environment instead: KESTRIX_STANDIN_ANSWER names the one file each dialog answers with, and
 * KESTRIX_STANDIN_LOG names a file that gets the entry's name as a line at each call. When a
 * program loads the library, KESTRIX_STANDIN_LOAD_LOG names a file that gets the build's name
 * ("complete" or "without-settings-window") as a line.
 */
#ifndef PINDRA_TESTS_KESTRIXSTANDIN_H
#define PINDRA_TESTS_KESTRIXSTANDIN_H

#include "components/KestrixAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The texts of the last dialog call, for KestrixStandin_Text. */
enum {
    KESTRIX_STANDIN_DEFAULT_EXT,
    KESTRIX_STANDIN_FILE_NAME,
    KESTRIX_STANDIN_FILTERS,
    KESTRIX_STANDIN_INITIAL_DIR,
    KESTRIX_STANDIN_TITLE,
    KESTRIX_STANDIN_STYLE_NAME,
    KESTRIX_STANDIN_ADDITIONAL_PARAMETERS
};

/* Forgets every call and script. */
void KestrixStandin_Reset(void);
/* What the dialog entries answer (1 unless set). */
void KestrixStandin_SetAnswer(int32_t answer);
/* The messages each dialog call sends, in order: 2050 with the files below, 2052, 2054 with the
 * handle 0xABCD, 2056 with the first file, any other number with wParam 0. */
void KestrixStandin_SetMessages(const uint32_t *messages, int count);
/* The files message 2050 reports, and the FileCount it gives for them. */
void KestrixStandin_SetFiles(const KestrixChar *const *names, int count, uint32_t fileCount);
/* Makes message 2050 write this FilterIndex into the results. */
void KestrixStandin_SetFilterIndex(int32_t filterIndex);

/* How often an entry ran ("Kestrix_OpenDialog", ...). */
int KestrixStandin_Calls(const char *entry);
/* The parameters of the last dialog call; its pointers are stale after the call. */
void KestrixStandin_LastParams(TOpenDialogParams *params);
/* Copies one text of the last dialog call into `text` (NUL-terminated); answers its length, or
 * -1 when the pointer was null. */
int KestrixStandin_Text(int which, KestrixChar *text, int size);
/* What the hook answered to the messages of the last dialog call. */
int KestrixStandin_HookAnswerCount(void);
uint32_t KestrixStandin_HookAnswer(int index);

#ifdef __cplusplus
}
#endif

#endif /* PINDRA_TESTS_KESTRIXSTANDIN_H */
