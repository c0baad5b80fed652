@echo off
rem All reports: every report of the export, and a contents page, written by the rollcard.exe beside this
rem file. Opened from Explorer it works in its own folder; with a folder (or its MEMOUT.DAT) dropped on it, in
rem that folder. The window stays open until Enter, as one that rollcard.exe opens for itself does.
setlocal EnableExtensions EnableDelayedExpansion
rem Explorer has cmd.exe run this file after /c, and the window closes when it ends; a Command Prompt that runs
rem it shares its window and keeps it. rollcard.exe sees two processes on the window either way, so it is told
rem which: only cmd.exe's own command line says. Read with delayed expansion, whatever it holds is only text.
set "ROLLCARD_SCRIPT_WINDOW="
if /i not "!cmdcmdline:/c=!"=="!cmdcmdline!" set "ROLLCARD_SCRIPT_WINDOW=1"
rem The folder goes on as it was given, quotes and all; a "!" in it is no variable.
setlocal DisableDelayedExpansion
"%~dp0rollcard.exe" /a %*
exit /b %errorlevel%
