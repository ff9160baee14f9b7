#pragma once

// Stand-in until the canvas host's scroll bars are in place: the routine that brings the canvas
// scroll bars and the pan offset in line after a zoom or pan. This one only redraws the canvas.

class CWnd;

void UpdateCanvasScrollBars(CWnd* canvas, int recompute);
