// The numbers of the language texts that the code names: the menu bar's pop-up
// captions, the texts of the context-menu items, and the messages. Menu items and
// toolbar tips use the identifier of their command (resources/Commands.h).
#pragma once

enum TTextId : int {
    kTextMenuFile = 44441,
    kTextMenuEdit = 44442,
    kTextMenuSettings = 44443,
    kTextMenuInfo = 44444,
    kTextMenuEscKey = 44445,
    kTextRecentFilesTitle = 44446,
    kTextMenuLanguage = 44447,
    kTextFileInfoTitle = 44449,

    kTextContextCopy = 40206,
    kTextContextCopyAll = 40207,
    kTextContextSelectAll = 40208,
    kTextTrayOpen = 40209,
    kTextTrayClose = 40210,

    kTextProgramName = 10001,
    kTextEmptyDocument = 10003,
    kTextReadOnly = 10004,
    kTextOpening = 10007,
    kTextOpenError = 10009,
    kTextRecentMissing = 10011,
    kTextOpenAnotherWindow = 10013,
    kTextFileNotFound = 10014,
    kTextPurgeFailed = 10021,
    kTextPurgeSucceeded = 10022,
    kTextOnlyOneFile = 10023,
    kTextNotFoundOrUnicode = 10025,
    kTextProgramShortcut = 10028,
    kTextWarnExecute = 10029,
    kTextStatusFileMissing = 10031,
    kTextStatusFileExists = 10032,
    kTextStatusNoFile = 10033,
    kTextShortcutTo = 10034,
    kTextTooLargeForMemory = 10035,
};
