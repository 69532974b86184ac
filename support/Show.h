#pragma once

// The facts that name the show: its data files, the frame every effect draws and the title its
// windows carry. Every program and tool reads them here.
namespace Show {
// The packed pictures and script; a folder of loose files may stand in for it.
inline constexpr const char* ARCHIVE = "quillmarsh.rar";
inline constexpr const char* SONG = "quillmarsh.mp3";
inline constexpr const char* SCRIPT = "script.kzml";
inline constexpr int FRAME_WIDTH = 512;
inline constexpr int FRAME_HEIGHT = 256;
inline constexpr const char* TITLE = "Quillmarsh (by Tessavine)";
} // namespace Show
