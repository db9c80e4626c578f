#pragma once
// The program-wide archive set: opened at start-up (after the logs are reset,
// before the world is built), closed after the main loop.
class ArchiveList;

// Makes the engine open its files through OpenDataStream, opens
// "Data Files\Quenlith.zva" and the archives of the ini's "Archives" section
// (unless "TryArchiveFirst" is -1), then applies the invalidation list.
void InitArchives();
// Closes the archives and gives the engine its own file-open function back.
void ShutdownArchives();

// Drops every path listed in "ArchiveInvalidationList.txt" (working directory)
// from the archives, so that its loose file is used; warns for unknown paths.
void ReadArchiveInvalidationList();

// The archive set while it is up, else null.
ArchiveList* GetArchiveList();
