// The subject library's recipes, one module per subject.
import './measuring_tape';
import './energy_flame';
import './lenacapavir_vial';
import './daily_prevention_pill_blister';
import './wall_calendar_page';
import './price_tag_with_coins';
import './sound_waves';
import './hen_egg';
import './sky_light_sun_and_moon';
import './incandescent_light_bulb';
import './speaker_volume_knob';
import './treat_dispensing_ball';
import './ice_cream_scoop_on_cone';
import './ripe_mango';
import './indian_rupee_coin';
import './rope_tug_toy';

// recipes from reticulated_python on
import './reticulated_python';
import './green_anaconda';
import './sun_basking_rock';
import './ugandan_health_centre';
import './bonnet_macaque';
import './haemaphysalis_spinigera_tick';
import './kyasanur_forest_disease_virus';
import './forest_leaf_litter';
import './dry_ice_specimen_box';
import './domestic_rooster';
import './rooster_ear_cutaway';
import './turbofan_jet_engine';
import './sound_level_meter';
import './ocellaris_clownfish';
import './sex_steroid_hormone';

// recipes from gecko_toe_setae on

// recipes from chital_spotted_deer_axis_axis on

// recipes from blue_tit on

// recipes from dog_trunk_cross_section on

// recipes from cracked_hen_egg_yolk on

