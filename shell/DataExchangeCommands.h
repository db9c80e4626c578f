#pragma once
// File > Import Data and Export Data: the tab-delimited text rows of the
// record kinds, and Export All Data / Export All New Data, which write every
// row's file under its default name in the current folder.
void RegisterDataExchangeCommands();
