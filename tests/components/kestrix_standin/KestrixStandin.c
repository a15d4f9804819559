/* A stand-in for libKestrix.so, built against the library's C header; see KestrixStandin.h. */
#include "KestrixStandin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* MaxText counts the terminator; TextCount is the number of text slots, indexed by the
   KESTRIX_STANDIN_* text constants. */
enum { MaxFiles = 8, MaxText = 1024, MaxMessages = 16, TextCount = 7 };

/* The script. */
static int32_t answer = 1;
static uint32_t messages[MaxMessages];
static int messageCount;
static KestrixChar files[MaxFiles][MaxText];
static int fileCount;
/* Kept apart from fileCount so the FileCount handed back can disagree with the names actually
   listed. */
static uint32_t reportedFileCount;
static int writesFilterIndex;
static int32_t filterIndexAnswer;
/* Room for MaxFiles names of at most MaxText - 1 characters, each with its terminator, plus the
   closing terminator. */
static KestrixChar fileList[MaxFiles * MaxText + 1];

/* The record. */
static int openCalls, saveCalls, folderCalls, settingsCalls, freeCalls;
static TOpenDialogParams lastParams;
static KestrixChar texts[TextCount][MaxText];
static int textPresent[TextCount];
static uint32_t hookAnswers[MaxMessages];
static int hookAnswerCount;

static size_t textLength(const KestrixChar *text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

/* Longer text is cut to MaxText - 1 characters so the terminator always fits. */
static void copyText(KestrixChar *target, const KestrixChar *source)
{
    size_t length = textLength(source);
    if (length >= MaxText)
        length = MaxText - 1;
    memcpy(target, source, length * sizeof(KestrixChar));
    target[length] = 0;
}

static void recordText(int which, const KestrixChar *text)
{
    /* Presence is kept apart from the text so a null field and an empty one read back differently. */
    textPresent[which] = text != NULL;
    if (text)
        copyText(texts[which], text);
}

static void record(const TOpenDialogParams *params)
{
    lastParams = *params;
    recordText(KESTRIX_STANDIN_DEFAULT_EXT, params->DefaultExt);
    recordText(KESTRIX_STANDIN_FILE_NAME, params->FileName);
    recordText(KESTRIX_STANDIN_FILTERS, params->Filters);
    recordText(KESTRIX_STANDIN_INITIAL_DIR, params->InitialDir);
    recordText(KESTRIX_STANDIN_TITLE, params->Title);
    /* The style name is recorded only when Appearance is set; otherwise it counts as absent. */
    recordText(KESTRIX_STANDIN_STYLE_NAME, params->Appearance ? params->Appearance->VCLStyleTheme : NULL);
    recordText(KESTRIX_STANDIN_ADDITIONAL_PARAMETERS, params->AdditionalParameters);
}

static void logCall(const char *entry)
{
    const char *logPath = getenv("KESTRIX_STANDIN_LOG");
    /* The log is opened and closed per entry, so every entry is flushed before the call goes on. */
    FILE *log = logPath ? fopen(logPath, "a") : NULL;
    if (!log)
        return;
    fprintf(log, "%s\n", entry);
    fclose(log);
}

/* Says in the file KESTRIX_STANDIN_LOAD_LOG that a program loaded this library at all, and which
 * build it was: a library that must not be used must not even run its initialisers. */
__attribute__((constructor)) static void logLoad(void)
{
    const char *logPath = getenv("KESTRIX_STANDIN_LOAD_LOG");
    FILE *log = logPath ? fopen(logPath, "a") : NULL;
    if (!log)
        return;
    fprintf(log, "%s\n", KESTRIX_STANDIN_BUILD);
    fclose(log);
}

/* The environment's answer file, UTF-8 turned into UTF-16 (characters of the basic plane). */
static int scriptFromEnvironment(void)
{
    const unsigned char *path = (const unsigned char *)getenv("KESTRIX_STANDIN_ANSWER");
    if (!path || !*path)
        return 0;
    size_t out = 0;
    /* The out + 1 bound leaves room for the terminator; a lead byte whose continuation bytes are
       missing passes through as a single unit. */
    for (size_t in = 0; path[in] && out + 1 < MaxText;) {
        unsigned int c = path[in++];
        if (c >= 0xE0 && path[in] && path[in + 1]) {
            c = ((c & 0x0F) << 12) | ((path[in] & 0x3F) << 6) | (path[in + 1] & 0x3F);
            in += 2;
        } else if (c >= 0xC0 && path[in]) {
            /* Two-byte sequence: 0xC3 0xA9 gives ((0x03) << 6) | 0x29 = 0xE9. */
            c = ((c & 0x1F) << 6) | (path[in] & 0x3F);
            in += 1;
        }
        files[0][out++] = (KestrixChar)c;
    }
    files[0][out] = 0;
    fileCount = 1;
    reportedFileCount = 1;
    /* The environment script is a successful dialog with one file, sending the results message and
       then the release message. */
    messages[0] = KESTRIX_MSG_RESULTS;
    messages[1] = KESTRIX_MSG_RELEASE;
    messageCount = 2;
    answer = 1;
    return 1;
}

static void fillResults(TOpenDialogResults *results)
{
    size_t at = 0;
    /* Names go in one after another, each ending in a zero, and a final zero closes the list: "a"
       and "bc" become a\0bc\0\0. */
    for (int i = 0; i < fileCount; ++i) {
        size_t length = textLength(files[i]);
        memcpy(fileList + at, files[i], length * sizeof(KestrixChar));
        at += length;
        fileList[at++] = 0;
    }
    fileList[at] = 0;
    results->Successfull = answer != 0;
    results->FileCount = reportedFileCount;
    results->FileName = fileCount > 0 ? files[0] : NULL;
    results->FileNames = fileList;
    /* FilterIndex is written only after KestrixStandin_SetFilterIndex since the last reset;
       otherwise the caller's value stays. */
    if (writesFilterIndex)
        results->FilterIndex = filterIndexAnswer;
}

static int32_t runDialog(const char *entry, TOpenDialogParams params, TOpenDialogResults *results)
{
    logCall(entry);
    /* The environment is read only while no messages are scripted, so KestrixStandin_SetMessages
       takes precedence; once read, its two messages keep it from being read again until a reset. */
    if (messageCount == 0)
        scriptFromEnvironment();
    /* The parameters are recorded before any hook runs, so changes a hook makes to its copy are
       not seen. */
    record(&params);
    /* Hook answers cover only the latest dialog. */
    hookAnswerCount = 0;
    TKestrixFileSelection selection = {fileCount > 0 ? files[0] : NULL, (void *)0x1234};
    for (int i = 0; i < messageCount; ++i) {
        uintptr_t wParam = 0;
        switch (messages[i]) {
        case KESTRIX_MSG_RESULTS:
            fillResults(results);
            wParam = (uintptr_t)results;
            break;
        case KESTRIX_MSG_RELEASE:
            wParam = (uintptr_t)results;
            break;
        case KESTRIX_MSG_DIALOG_HANDLE:
            wParam = 0xABCD;
            break;
        case KESTRIX_MSG_FILE_SELECTED:
            wParam = (uintptr_t)&selection;
            break;
        default:
            break;
        }
        /* Every scripted message reaches HookProc, with lParam pointing at this call's copy of the
           parameters; HookProc is called without a null check. */
        hookAnswers[hookAnswerCount++] = params.HookProc(0, messages[i], wParam, (intptr_t)&params);
    }
    /* The result is the scripted answer, whatever the hooks returned. */
    return answer;
}

int32_t Kestrix_OpenDialog(TOpenDialogParams params, TOpenDialogResults *results)
{
    ++openCalls;
    return runDialog("Kestrix_OpenDialog", params, results);
}

int32_t Kestrix_SaveDialog(TOpenDialogParams params, TOpenDialogResults *results)
{
    ++saveCalls;
    return runDialog("Kestrix_SaveDialog", params, results);
}

int32_t Kestrix_FolderDialog(TOpenDialogParams params, TOpenDialogResults *results)
{
    ++folderCalls;
    return runDialog("Kestrix_FolderDialog", params, results);
}

#ifndef KESTRIX_STANDIN_WITHOUT_SETTINGS_WINDOW
int32_t Kestrix_SettingsWindow(void)
{
    ++settingsCalls;
    logCall("Kestrix_SettingsWindow");
    return 1;
}
#endif

int32_t Kestrix_FreeDialogResults(TOpenDialogResults *results)
{
    (void)results;
    /* Nothing is released, since the result texts live in static storage; the call is only
       counted. */
    ++freeCalls;
    return 1;
}

/* File names and recorded texts stay in memory; only counts and presence flags are cleared, which
   is enough to hide them. */
void KestrixStandin_Reset(void)
{
    answer = 1;
    messageCount = 0;
    fileCount = 0;
    reportedFileCount = 0;
    writesFilterIndex = 0;
    filterIndexAnswer = 0;
    openCalls = saveCalls = folderCalls = settingsCalls = freeCalls = 0;
    memset(&lastParams, 0, sizeof lastParams);
    memset(textPresent, 0, sizeof textPresent);
    hookAnswerCount = 0;
}

void KestrixStandin_SetAnswer(int32_t value)
{
    answer = value;
}

void KestrixStandin_SetMessages(const uint32_t *list, int count)
{
    /* A count of 20 becomes 16 and a negative count becomes 0; the list is copied, so the caller's
       array need not outlive the call. */
    messageCount = count < 0 ? 0 : count < MaxMessages ? count : MaxMessages;
    if (messageCount > 0)
        memcpy(messages, list, (size_t)messageCount * sizeof(uint32_t));
}

void KestrixStandin_SetFiles(const KestrixChar *const *names, int count, uint32_t reported)
{
    /* Counts above MaxFiles are cut to MaxFiles, while reported is stored as given. */
    fileCount = count < MaxFiles ? count : MaxFiles;
    for (int i = 0; i < fileCount; ++i)
        copyText(files[i], names[i]);
    reportedFileCount = reported;
}

void KestrixStandin_SetFilterIndex(int32_t filterIndex)
{
    writesFilterIndex = 1;
    filterIndexAnswer = filterIndex;
}

int KestrixStandin_Calls(const char *entry)
{
    if (strcmp(entry, "Kestrix_OpenDialog") == 0)
        return openCalls;
    if (strcmp(entry, "Kestrix_SaveDialog") == 0)
        return saveCalls;
    if (strcmp(entry, "Kestrix_FolderDialog") == 0)
        return folderCalls;
    if (strcmp(entry, "Kestrix_SettingsWindow") == 0)
        return settingsCalls;
    if (strcmp(entry, "Kestrix_FreeDialogResults") == 0)
        return freeCalls;
    /* An unknown entry name gives -1, apart from a real count of zero. */
    return -1;
}

void KestrixStandin_LastParams(TOpenDialogParams *params)
{
    *params = lastParams;
}

int KestrixStandin_Text(int which, KestrixChar *text, int size)
{
    /* -1 means absent or unusable, so a recorded empty text returns 0 instead. */
    if (which < 0 || which >= TextCount || !textPresent[which] || size <= 0)
        return -1;
    int length = (int)textLength(texts[which]);
    /* With size 4 and a ten-character text, three characters and a terminator are copied and 3 is
       returned. */
    if (length >= size)
        length = size - 1;
    memcpy(text, texts[which], (size_t)length * sizeof(KestrixChar));
    text[length] = 0;
    return length;
}

int KestrixStandin_HookAnswerCount(void)
{
    return hookAnswerCount;
}

uint32_t KestrixStandin_HookAnswer(int index)
{
    /* Indexes outside the latest dialog's answers read as 0. */
    return index >= 0 && index < hookAnswerCount ? hookAnswers[index] : 0;
}
